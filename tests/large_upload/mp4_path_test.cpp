/*
 * Checks IsMp4Path on a table of paths. Only the text after the last dot of the final path element
 * counts, compared in any letter case, and it must be exactly "mp4".
 */
#include <gtest/gtest.h>

#include "transfer/hv_large_file_upload.h"

namespace {

struct PathCase {
    const char* path;
    bool mp4;
};

class IsMp4Path : public testing::TestWithParam<PathCase> {};

TEST_P(IsMp4Path, LooksAtTheLastDotOfTheLastPathElementInAnyCase)
{
    EXPECT_EQ(::IsMp4Path(GetParam().path), GetParam().mp4) << GetParam().path;
}

// ".mp4" on its own counts, while "mp4" without a dot, a directory named video.mp4 and the empty
// path do not.
INSTANTIATE_TEST_SUITE_P(Table, IsMp4Path,
                         testing::Values(PathCase{"/home/u/课程/lecture.mp4", true},
                                         PathCase{"/home/u/LECTURE.MP4", true}, PathCase{"/home/u/clip.Mp4", true},
                                         PathCase{"clip.mp4", true}, PathCase{"/home/u/.mp4", true},
                                         PathCase{"/home/u/clip.mp4.bak", false}, PathCase{"/home/u/clip.mp44", false},
                                         PathCase{"/home/u/clip.m4v", false},
                                         PathCase{"/home/u/video.mp4/notes", false}, PathCase{"/home/u/mp4", false},
                                         PathCase{"", false}));

} // namespace
