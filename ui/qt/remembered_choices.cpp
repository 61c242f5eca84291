/*
 * Reads and writes three settings under fixed keys. Each choice is stored on its own as it is
 * made, while loading fetches them together and replaces an unusable format.
 */
#include "remembered_choices.h"

#include <QSettings>

#include "format_table.h"

namespace zandrel {
namespace {

const QString kSourceFolderKey = QStringLiteral("SourceFolder");
const QString kOutputFolderKey = QStringLiteral("OutputFolder");
const QString kFormatKey = QStringLiteral("Format");

const QString kOrganisation = QStringLiteral("Zandrel");
const QString kApplication = QStringLiteral("Zandrel");

// The settings object lives for this one statement, and its destructor writes out pending changes.
void Store(const QString& key, const QVariant& value) {
  QSettings(kOrganisation, kApplication).setValue(key, value);
}

}  // namespace

RememberedChoices LoadRememberedChoices() {
  const QSettings settings(kOrganisation, kApplication);
  RememberedChoices choices;
  choices.sourceFolder = settings.value(kSourceFolderKey).toString();
  choices.outputFolder = settings.value(kOutputFolderKey).toString();
  const int format = settings.value(kFormatKey, 0).toInt();
  // A stored number may not fit the format table, so it is checked before it is used as an index;
  // a missing or unreadable value also ends as 0.
  choices.format = FormatAt(format) != nullptr ? format : 0;
  return choices;
}

void RememberSourceFolder(const QString& folder) { Store(kSourceFolderKey, folder); }

void RememberOutputFolder(const QString& folder) { Store(kOutputFolderKey, folder); }

void RememberFormat(int format) { Store(kFormatKey, format); }

}  // namespace zandrel
