#pragma once

#include <QString>
#include <functional>

namespace tolvenix::patients {

// Prints one picture of a patient (its patient code and sequence number) through the custom
// print window; the templates subsystem installs it. Without it the picture print buttons stay
// disabled.
using ImagePrintHook = std::function<void(const QString& patient, int sequence)>;
void SetImagePrintHook(ImagePrintHook hook);
const ImagePrintHook& InstalledImagePrintHook();

}  // namespace tolvenix::patients
