#include "frontend/PDFController.h"

#include "platform/services/AppServices.h"

namespace VEL::UI {

// The platform's opener traces the address and refuses anything but http, https and mailto.
void PDFController::OpenPDF() {
    Platform::Application::OpenURL(pdfURL);
}

}  // namespace VEL::UI
