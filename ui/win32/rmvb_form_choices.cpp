// The main window's choices kept across runs: the source and output folders and the format.
#include "file_system.h"
#include "remembered_choices.h"
#include "rmvb_form.h"
#include "rmvb_form_ids.h"
#include "text_readings.h"

namespace zandrel {

void TRMVBForm::LoadChoices() {
  choices_file_ = ChoicesFile();
  const RememberedChoices choices = zandrel::LoadChoices(choices_file_);
  source_folder_ = choices.sourceFolder;
  CheckRadioButton(hwnd_, IDC_FORMAT_FIRST, IDC_FORMAT_LAST,
                   IDC_FORMAT_FIRST + choices.formatIndex);
  // A folder that has gone since is not offered.
  if (DirectoryExists(choices.outputFolder)) {
    FLastFolder = choices.outputFolder;
    SetOutputText(FLastFolder);
  }
}

void TRMVBForm::SaveChoices() const {
  RememberedChoices choices;
  choices.sourceFolder = source_folder_;
  const std::string output = Trim(OutputText());
  if (DirectoryExists(output)) choices.outputFolder = output;
  if (SelectedFormatIndex() >= 0) choices.formatIndex = SelectedFormatIndex();
  zandrel::SaveChoices(choices_file_, choices);
}

}  // namespace zandrel
