#pragma once

#include <string>

#include "platform/core/Component.h"

namespace VEL::UI {

// Opens a document's web address when asked (a button in scene data).
class PDFController : public Platform::Component {
  public:
    std::string pdfURL;

    void OpenPDF();
};

}  // namespace VEL::UI
