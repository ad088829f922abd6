// Runs OpenCV's parallel_for_ on std::threads made by the test binary itself.
// Linked into the tests of a thread sanitizer build only: OpenCV's own pool
// runs on TBB, which is not instrumented, so the sanitizer could not see its
// hand-overs and would report the kernels' shared reads as races. On threads
// it can see, every race it reports is the project's own.

#include <opencv2/core.hpp>
#include <opencv2/core/parallel/parallel_backend.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

thread_local int workerNumber = 0;

class StdThreadBackend : public cv::parallel::ParallelForAPI
{
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void* data) override
    {
        std::atomic<int> next{0};
        auto work = [&](int number) {
            workerNumber = number;
            for (int task = next++; task < tasks; task = next++)
            {
                body(task, task + 1, data);
            }
        };
        int const helpers = std::min(m_threads, tasks) - 1;
        std::vector<std::thread> threads;
        for (int number = 1; number <= helpers; ++number)
        {
            threads.emplace_back(work, number);
        }
        work(0);
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }

    int getThreadNum() const override { return workerNumber; }
    int getNumThreads() const override { return m_threads; }
    int setNumThreads(int threads) override
    {
        int const previous = m_threads;
        m_threads = threads > 0 ? threads : 4;
        return previous;
    }
    char const* getName() const override { return "std::thread (instrumented)"; }

private:
    int m_threads = 4;
};

bool const installed = [] {
    cv::parallel::setParallelForBackend(std::make_shared<StdThreadBackend>(), false);
    return true;
}();

} // namespace
