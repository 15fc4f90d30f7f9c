#include "lists/phone_picture.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// libjpeg's own working memory (a progressive picture keeps all its coefficients); past this
// the decode fails instead of growing.
constexpr long kDecoderMemory = 64L * 1024 * 1024;

// Everything one decode needs; trivially destructible, since libjpeg's errors leave through
// longjmp.
struct Decoding {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf bail;
    std::chrono::steady_clock::time_point deadline;
    const DecodeAbandoned* abandoned;
};

Decoding& DecodingOf(j_common_ptr info) {
    return *static_cast<Decoding*>(info->client_data);
}

[[noreturn]] void BailOut(j_common_ptr info) {
    std::longjmp(DecodingOf(info).bail, 1);
}

// Warnings (a cut picture, corrupt data) leave what decoded; nothing is printed.
void IgnoreMessage(j_common_ptr, int) {}
void PrintNothing(j_common_ptr) {}

// Called by libjpeg between rows of every pass, so a decode ends soon after it is given up.
void CheckBudget(j_common_ptr info) {
    Decoding& decoding = DecodingOf(info);
    if (std::chrono::steady_clock::now() > decoding.deadline ||
        (*decoding.abandoned && (*decoding.abandoned)())) {
        BailOut(info);
    }
}

// The smallest scale of eighths that still covers the fitted size.
void ChooseScale(jpeg_decompress_struct* info, QSize fitted) {
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        if ((info->image_width * eighths + 7) / 8 >= static_cast<unsigned>(fitted.width()) &&
            (info->image_height * eighths + 7) / 8 >= static_cast<unsigned>(fitted.height())) {
            info->scale_num = eighths;
            info->scale_denom = 8;
            return;
        }
    }
}

QSize FittedSize(QSize declared, QSize fitInto) {
    if (!fitInto.isValid() ||
        (declared.width() <= fitInto.width() && declared.height() <= fitInto.height())) {
        return declared;
    }
    return declared.scaled(fitInto, Qt::KeepAspectRatio).expandedTo({1, 1});
}

// Decodes into *picture; false when libjpeg gave up. Errors jump back here out of libjpeg's
// frames, which hold nothing to destroy.
bool DecodeInto(Decoding& decoding, const uint8_t* bytes, size_t count, QSize fitInto,
                QImage* picture) {
    jpeg_decompress_struct& info = decoding.info;
    if (setjmp(decoding.bail) != 0) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kDecoderMemory;
    info.progress = &decoding.progress;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(count));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    QSize declared(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    QSize fitted = FittedSize(declared, fitInto);
    ChooseScale(&info, fitted);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *picture = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                      QImage::Format_RGB888);
    if (picture->isNull()) return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (picture->size() != fitted) {
        *picture = picture->scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return true;
}

}  // namespace

QImage DecodePhonePicture(const uint8_t* bytes, size_t count, QSize fitInto,
                          const DecodeAbandoned& abandoned) {
    if (bytes == nullptr || count > kMaxPhonePictureBytes ||
        CheckPictureStructure(bytes, count) != PictureStructure::Fits) {
        return {};
    }
    Decoding decoding{};
    decoding.info.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = BailOut;
    decoding.errors.emit_message = IgnoreMessage;
    decoding.errors.output_message = PrintNothing;
    decoding.info.client_data = &decoding;
    decoding.progress.progress_monitor = CheckBudget;
    decoding.deadline = std::chrono::steady_clock::now() + kPhonePictureBudget;
    decoding.abandoned = &abandoned;
    QImage picture;
    bool decoded = DecodeInto(decoding, bytes, count, fitInto, &picture);
    jpeg_destroy_decompress(&decoding.info);
    return decoded ? picture : QImage();
}
