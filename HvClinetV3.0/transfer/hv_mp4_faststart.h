#pragma once
// Rewrites an MP4/QuickTime file whose movie index (moov) lies behind the media data into a new
// file with the index right behind the file-type atom, so that a player can start before the whole
// file has arrived. Runs on the caller's thread and blocks it for the copy; memory is bounded by
// the size of the index, never by the file. Steps go to standard output, errors to standard error.

#include <string>

enum Mp4FastStartResult : int {
    kMp4FastStartWritten = 0,     // the output file holds the rewritten copy
    kMp4FastStartFailed = 1,      // nothing was written: unreadable, truncated or malformed input
    kMp4FastStartNothingToDo = -1 // the index already leads, or the file does not end in one
};

// Paths are UTF-8. The output is written beside its final name and only takes that name when
// complete, so a failure leaves no output (and leaves a file already there alone). Input and output
// must be different files, whatever their spelling.
Mp4FastStartResult Mp4FastStart(const std::string& inputPath, const std::string& outputPath);
