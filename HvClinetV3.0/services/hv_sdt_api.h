#pragma once
// The card reader vendor's library as the program calls it: the six entry points, bound by name
// from the loaded library, and the buffers its reading functions fill. Every call returns non-zero
// for success. The library is not known to bear interleaved use: its callers serialise every call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class ISharedLibrary;

struct HvSdtApi {
    using InitCommFn = int (*)(int port);
    using GetSAMIDToStrFn = int (*)(char* samId);
    using AuthenticateFn = int (*)();
    using ReadBaseInfosFn = int (*)(char* name, char* gender, char* folk, char* birthDay, char* code, char* address,
                                    char* agency, char* expireStart, char* expireEnd);
    // The tenth argument is pointer-sized and always 0.
    using ReadBaseInfosPhotoFn = int (*)(char* name, char* gender, char* folk, char* birthDay, char* code,
                                         char* address, char* agency, char* expireStart, char* expireEnd,
                                         std::intptr_t reserved);
    using CloseCommFn = int (*)();

    InitCommFn InitComm;
    GetSAMIDToStrFn GetSAMIDToStr;
    AuthenticateFn Authenticate;
    ReadBaseInfosFn ReadBaseInfos;
    ReadBaseInfosPhotoFn ReadBaseInfosPhoto;
    CloseCommFn CloseComm;

    // All six entry points of `library`; nullopt when one of them is missing.
    static std::optional<HvSdtApi> Bind(const ISharedLibrary& library);
};

// One card text: its key in the answer's "body" and the size of its buffer in bytes, the
// terminating NUL included. The sizes are those of a double-byte code page ("男" and its NUL fill
// the gender's three bytes), so the library writes these texts in kCardCodePage.
struct HvCardTextField {
    const char* key;
    std::size_t capacity;
};

// In the order in which the reading functions take their buffers.
inline constexpr std::array<HvCardTextField, 9> kCardTextFields{{
    {"Name", 31},
    {"Gender", 3},
    {"Folk", 10},
    {"BirthDay", 9},
    {"Code", 19},
    {"Address", 71},
    {"Agency", 31},
    {"ExpireStart", 9},
    {"ExpireEnd", 9},
}};

inline constexpr std::size_t kSamIdCapacity = 512;
inline constexpr const char* kCardCodePage = "GB18030";

// The files ReadBaseInfosPhoto writes into the current directory: the holder's photo in two forms
// and the card's front and back.
inline constexpr const char* kPhotoFile = "photo.jpg";
inline constexpr const char* kPhotoBitmapFile = "photo.bmp";
inline constexpr const char* kFrontFile = "1.jpg";
inline constexpr const char* kBehindFile = "2.jpg";
