#pragma once

#include <string>

class QWidget;

namespace zandrel {

// The box for an error that no handler caught: error icon, caption "Zandrel", one OK button.
void ReportUnhandledError(QWidget* owner, const std::string& message);

}  // namespace zandrel
