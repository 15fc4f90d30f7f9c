// Progressive JPEGs whose scans carry no data: each scan still costs the decoder a sweep of the
// whole frame, so a few kilobytes of them can take a decoder minutes.
#pragma once

#include <QByteArray>

namespace empty_scans {

inline void Append(QByteArray* out, std::initializer_list<int> bytes) {
    for (int b : bytes) out->append(static_cast<char>(b));
}

// A side x side picture of components (1 or 3, the first sampled 2 x 2 when 3) in scans scans:
// one DC scan over all components, then AC scans of the first component, all of them empty.
inline QByteArray Picture(int side, int scans, int components = 1) {
    QByteArray jpeg;
    Append(&jpeg, {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00});
    jpeg.append(64, '\x01');
    Append(&jpeg, {0xFF, 0xC2, 0x00, 8 + 3 * components, 8, side >> 8, side & 0xFF, side >> 8,
                   side & 0xFF, components});
    for (int c = 0; c < components; ++c)
        Append(&jpeg, {c + 1, c == 0 && components == 3 ? 0x22 : 0x11, 0});
    // One code of one bit for each table: DC difference 0, AC end of block.
    for (int table : {0x00, 0x10}) {
        Append(&jpeg, {0xFF, 0xC4, 0x00, 0x14, table, 1});
        jpeg.append(15, '\0');
        Append(&jpeg, {0x00});
    }
    Append(&jpeg, {0xFF, 0xDA, 0x00, 6 + 2 * components, components});
    for (int c = 0; c < components; ++c) Append(&jpeg, {c + 1, 0x00});
    Append(&jpeg, {0, 0, 0});
    for (int scan = 1; scan < scans; ++scan) {
        Append(&jpeg, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00});
    }
    Append(&jpeg, {0xFF, 0xD9});
    return jpeg;
}

}  // namespace empty_scans
