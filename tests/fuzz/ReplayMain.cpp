// Runs a fuzz target over files, as libFuzzer would run them one by one: the
// seed corpus and the reproducers of past findings, in the ordinary builds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

int main(int argc, char** argv)
{
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argv[i]))
        {
            for (auto const& entry : std::filesystem::directory_iterator(argv[i]))
            {
                files.push_back(entry.path());
            }
        }
        else
        {
            files.emplace_back(argv[i]);
        }
        for (auto const& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    std::printf("ran %zu inputs\n", runs);
    return runs > 0 ? 0 : 1;
}
