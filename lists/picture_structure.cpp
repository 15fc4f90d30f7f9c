/*
 * Walks a JPEG's markers once from start-of-image without decoding anything, checking each
 * segment's length against the bytes left and counting scans and table or data segments. ReadFrame
 * records the one allowed frame header's components, ScanHeaderFits checks each scan header
 * against them, and SkipEntropyData jumps over each scan's coded data to the next marker. The walk
 * ends Fits at end-of-image, or when the bytes run out after at least one scan; any other marker,
 * a second frame or a scan before the frame refuses the picture.
 */
#include "lists/picture_structure.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD;
constexpr uint8_t kDht = 0xC4, kDac = 0xCC, kCom = 0xFE;
constexpr uint8_t kBaseline = 0xC0, kExtended = 0xC1, kProgressive = 0xC2;

constexpr int kMaxSampling = 2;

struct Frame {
    bool seen = false;
    int componentCount = 0;
    uint8_t componentIds[3] = {};
};

// Big-endian: the bytes 0x01 0x40 give 320.
unsigned Word(const uint8_t* at) {
    return static_cast<unsigned>(at[0]) << 8 | at[1];
}

bool IsRestart(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// The other start-of-frame markers: lossless, hierarchical and arithmetic coding.
bool IsOtherFrame(uint8_t marker) {
    return marker >= 0xC3 && marker <= 0xCF && marker != kDht && marker != 0xC8 && marker != kDac;
}

bool IsTableOrData(uint8_t marker) {
    return marker == kDht || marker == kDqt || marker == kDri || marker == kCom ||
           (marker >= 0xE0 && marker <= 0xEF);
}

PictureStructure ReadFrame(const uint8_t* body, size_t length, Frame* frame) {
    // A second frame header is refused; the body starts with precision, height, width and
    // component count, six bytes before three per component.
    if (frame->seen || length < 6) return PictureStructure::Malformed;
    if (body[0] != 8) return PictureStructure::UnsupportedCoding;
    unsigned height = Word(body + 1);
    unsigned width = Word(body + 3);
    int components = body[5];
    if (height == 0 || width == 0) return PictureStructure::Malformed;
    if (height > kMaxPhonePictureSide || width > kMaxPhonePictureSide) {
        return PictureStructure::TooLarge;
    }
    if (components != 1 && components != 3) return PictureStructure::UnsupportedComponents;
    // Three components need a body of 6 + 9 = 15 bytes, which is a segment length of 17.
    if (length != 6 + 3 * static_cast<size_t>(components)) return PictureStructure::Malformed;
    for (int c = 0; c < components; ++c) {
        const uint8_t* component = body + 6 + 3 * c;
        // The high nibble holds the horizontal factor and the low nibble the vertical one: 0x21 is
        // 2 by 1.
        int horizontal = component[1] >> 4;
        int vertical = component[1] & 0x0F;
        if (horizontal < 1 || horizontal > kMaxSampling || vertical < 1 ||
            vertical > kMaxSampling) {
            return PictureStructure::UnsupportedComponents;
        }
        if (component[2] > 3) return PictureStructure::Malformed;
        frame->componentIds[c] = component[0];
    }
    frame->componentCount = components;
    frame->seen = true;
    return PictureStructure::Fits;
}

bool ScanHeaderFits(const uint8_t* body, size_t length, const Frame& frame) {
    if (!frame.seen || length < 1) return false;
    int components = body[0];
    // The body is the component count, two bytes per component and three trailing bytes: two
    // components need 1 + 4 + 3 = 8 bytes.
    if (components < 1 || components > frame.componentCount ||
        length != 4 + 2 * static_cast<size_t>(components)) {
        return false;
    }
    for (int c = 0; c < components; ++c) {
        const uint8_t* end = frame.componentIds + frame.componentCount;
        // Each scan component must name an id the frame declared.
        if (std::find(frame.componentIds, end, body[1 + 2 * c]) == end) return false;
    }
    return true;
}

// The offset of the marker that ends the entropy-coded data starting at at (count when the
// data runs to the end). Stuffed zero bytes and restart markers belong to the data.
size_t SkipEntropyData(const uint8_t* bytes, size_t count, size_t at) {
    while (at < count) {
        const void* found = std::memchr(bytes + at, 0xFF, count - at);
        if (found == nullptr) return count;
        at = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes);
        size_t next = at + 1;
        while (next < count && bytes[next] == 0xFF) ++next;
        if (next == count) return count;
        // Any marker other than a stuffed zero or a restart ends the data. Returning the last 0xFF
        // before it lets the main loop read that marker: for FF FF D9 the result is the second FF.
        if (bytes[next] != 0x00 && !IsRestart(bytes[next])) return next - 1;
        at = next + 1;
    }
    return count;
}

}  // namespace

PictureStructure CheckPictureStructure(const uint8_t* bytes, size_t count) {
    if (bytes == nullptr || count < 4 || bytes[0] != 0xFF || bytes[1] != kSoi) {
        return PictureStructure::NotJpeg;
    }
    Frame frame;
    int scans = 0;
    int segments = 0;
    size_t at = 2;
    while (at < count) {
        if (bytes[at] != 0xFF) return PictureStructure::Malformed;
        while (at < count && bytes[at] == 0xFF) ++at;
        if (at == count) break;
        uint8_t marker = bytes[at++];
        // End-of-image ends the walk at once, so bytes after it are never read.
        if (marker == kEoi) return scans > 0 ? PictureStructure::Fits : PictureStructure::Malformed;
        if (IsRestart(marker)) continue;
        // A length that runs past the bytes ends the walk like a cut picture, judged by the scans
        // seen so far.
        if (count - at < 2) break;
        size_t length = Word(bytes + at);
        if (length < 2 || length > count - at) break;
        const uint8_t* body = bytes + at + 2;
        // The length counts its own two bytes but not the marker.
        at += length;
        if (marker == kBaseline || marker == kExtended || marker == kProgressive) {
            PictureStructure frameFits = ReadFrame(body, length - 2, &frame);
            if (frameFits != PictureStructure::Fits) return frameFits;
        } else if (marker == kSos) {
            if (++scans > kMaxThumbnailScans) return PictureStructure::TooManyScans;
            if (!ScanHeaderFits(body, length - 2, frame)) return PictureStructure::Malformed;
            // The walk resumes at the marker after the scan's coded data.
            at = SkipEntropyData(bytes, count, at);
        } else if (IsTableOrData(marker)) {
            if (++segments > kMaxThumbnailSegments) return PictureStructure::TooManySegments;
        } else if (IsOtherFrame(marker) || marker == kDac) {
            return PictureStructure::UnsupportedCoding;
        } else {
            return PictureStructure::Malformed;
        }
    }
    // A picture cut after its first scan still decodes as far as it goes.
    return scans > 0 ? PictureStructure::Fits : PictureStructure::Malformed;
}
