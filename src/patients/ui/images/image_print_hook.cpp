/*
 * Keeps one process-wide print hook in a function-local static; setting replaces it, and readers
 * get a reference to it.
 */
#include "patients/ui/images/image_print_hook.h"

namespace tolvenix::patients {
namespace {

ImagePrintHook& hook() {
    static ImagePrintHook installed;
    return installed;
}

}  // namespace

void SetImagePrintHook(ImagePrintHook print) {
    hook() = std::move(print);
}

const ImagePrintHook& InstalledImagePrintHook() {
    return hook();
}

}  // namespace tolvenix::patients
