// Feeds arbitrary bytes to the decoder of pictures from the phone, as a thumbnail is decoded
// (fitted into the list's cell) and at its own size.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "lists/phone_picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The JPEG reader warns about every broken input; the fuzzer's output stays readable.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodePhonePicture(data, size, QSize(50, 50));
    DecodePhonePicture(data, size);
    return 0;
}
