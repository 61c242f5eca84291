#pragma once

#include <QString>

namespace zandrel {

// What the window keeps across runs, in the user's settings (QSettings, organisation and
// application "Zandrel").
struct RememberedChoices {
  QString sourceFolder;  // where the Open dialog starts
  QString outputFolder;  // the output box's text at start-up
  int format = 0;        // the format list's item at start-up
};

RememberedChoices LoadRememberedChoices();
void RememberSourceFolder(const QString& folder);
void RememberOutputFolder(const QString& folder);
void RememberFormat(int format);

}  // namespace zandrel
