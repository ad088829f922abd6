/*
 * Checks that the version accessors return fixed strings and that the library's exceptions, when
 * caught as std::exception, give only their message from what(), while the file path is kept apart
 * and read through the derived type.
 */
#include "Kalvio/InternalException.h"
#include "Kalvio/MediaFileAccessException.h"
#include "Kalvio/Version.h"

#include <gtest/gtest.h>

TEST(Version, FullVersionIsZeroOneThirtyOneBeta)
{
    EXPECT_EQ(Kalvio::Version::fullVersion(), "0.1.31 Beta");
    EXPECT_EQ(Kalvio::Version::fingerprint(), "e01eb24");
    EXPECT_EQ(Kalvio::Version::date(), "2024 8 30");
    EXPECT_EQ(Kalvio::Version::description(), "");
}

TEST(Exceptions, WhatIsTheMessageAloneThroughTheStandardBase)
{
    try
    {
        throw Kalvio::MediaFileAccessException("/tmp/a.vnt", "Failed to open file");
    }
    catch (std::exception const& error)
    {
        EXPECT_STREQ(error.what(), "Failed to open file");
        EXPECT_STREQ(dynamic_cast<Kalvio::MediaFileAccessException const&>(error).filePath(), "/tmp/a.vnt");
    }
    try
    {
        // An empty message still has to give a non-null, empty what().
        throw Kalvio::InternalException("");
    }
    catch (std::exception const& error)
    {
        ASSERT_NE(error.what(), nullptr);
        EXPECT_STREQ(error.what(), "");
    }
}
