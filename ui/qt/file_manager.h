#pragma once

class QString;
class QWidget;

namespace zandrel {

// Shows the file's folder in the desktop's file manager with the file selected: asks the file
// manager over D-Bus (org.freedesktop.FileManager1.ShowItems) and, where none answers, opens the
// folder. False when nothing could be started to show it.
bool ShowInFileManager(const QString& file);

// "Open Folder": shows the file in its folder, or where nothing can show it, a box owned by
// `owner` with the folder's path to copy.
void OpenFolderOf(QWidget* owner, const QString& file);

}  // namespace zandrel
