// What a phone's thumbnail may be built of, read from its JPEG markers before any decoding.
//
// Decoding cost follows the structure, not the byte count: a progressive picture of a few
// kilobytes made of thousands of empty scans makes the decoder sweep its whole frame once per
// scan, for minutes. A phone writes its thumbnails as plain baseline or progressive JPEGs with
// a handful of scans, one or three components and small sampling factors; anything built
// otherwise is not worth a thumbnail and is refused here, in time proportional to its size.
//
// Pure and thread-safe; every read is bounded by count.
#pragma once

#include <cstddef>
#include <cstdint>

// More scans than any phone writes (a progressive colour picture has about ten).
constexpr int kMaxThumbnailScans = 32;
// Tables, restart intervals, application data and comments together.
constexpr int kMaxThumbnailSegments = 64;
// The largest width and height a picture may declare.
constexpr int kMaxPhonePictureSide = 4096;

enum class PictureStructure {
    Fits,
    NotJpeg,                // no start-of-image marker
    Malformed,              // a segment that runs off the end, a marker out of place
    UnsupportedCoding,      // lossless, hierarchical, arithmetic or more than 8 bits a sample
    UnsupportedComponents,  // other than one or three components, or sampling beyond 2
    TooLarge,               // a side of more than kMaxPhonePictureSide
    TooManyScans,
    TooManySegments,
};

PictureStructure CheckPictureStructure(const uint8_t* bytes, size_t count);
