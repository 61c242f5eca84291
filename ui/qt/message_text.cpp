/*
 * Copies the text and adds invisible zero-width spaces where a line may break.
 */
#include "message_text.h"

namespace zandrel {
namespace {

constexpr int kLongestUnbrokenRun = 30;
constexpr QChar kZeroWidthSpace(0x200B);

bool BreaksAfter(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

QString WrappableText(const std::string& text) {
  const QString plain = QString::fromStdString(text);
  QString wrappable;
  int run = 0;
  for (const QChar c : plain) {
    wrappable += c;
    if (c.isSpace()) {
      run = 0;
    } else if (BreaksAfter(c) || ++run >= kLongestUnbrokenRun) {
      // A space or a break restarts the count, so a 65-character name gets breaks after its 30th
      // and 60th characters.
      wrappable += kZeroWidthSpace;
      run = 0;
    }
  }
  return wrappable;
}

}  // namespace zandrel
