// A host may unload a plug-in while matrices it allocated are still alive:
// the allocator that frees them is the plug-in's code, so unloading must
// never unmap it. This process links OpenCV itself, as a host using OpenCV
// would, so its matrices go through the allocator the plug-in installs.

#include "hostemu/PluginLoader.h"
#include "hostemu/WriterDrive.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(PluginLifetime, UnloadingLeavesThePluginsAllocatorInPlaceForLiveMatrices)
{
    hostemu::Plugin const plugin = hostemu::loadPlugin(VNT_WRITER_PATH);
    ASSERT_FALSE(plugin.writers.empty());
    cv::MatAllocator* const standard = cv::Mat::getStdAllocator();
    // Building the first writer installs the plug-in's pool and allocator.
    hostemu::inspectWriter(*plugin.writers.front());
    cv::MatAllocator* const installed = cv::Mat::getDefaultAllocator();
    ASSERT_NE(installed, standard);

    cv::Mat image(64, 48, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    EXPECT_EQ(image.u->currAllocator, installed);
    ASSERT_EQ(::dlclose(plugin.handle), 0);
    void* const stillLoaded = ::dlopen(plugin.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(stillLoaded, nullptr) << "the plug-in's code was unmapped while its allocator was in use";
    ::dlclose(stillLoaded);

    // The matrix goes back through the plug-in's allocator, and new ones still work.
    image.release();
    cv::Mat after(16, 16, CV_32FC4, cv::Scalar::all(0.5));
    EXPECT_EQ(after.at<cv::Vec4f>(15, 15)[3], 0.5f);
}
