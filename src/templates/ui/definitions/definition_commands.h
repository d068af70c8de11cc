#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;
struct ReportListOpening;

// Wires Reports > "Design &Custom Reports" and "Design Statements && Insurance &Forms" (the
// main window asks the rights first) and the three editors the definition list opens.
void InstallDefinitionCommands(TMainForm& main, TFileForm& files);

// Opens the editor of a definition: a column report in the column editor; any other in the
// template designer for "Edit Format", else in its detail editor (forms and labels, or
// statements and claims).
void OpenDefinitionEditor(TMainForm& main, TFileForm& files, const ReportListOpening& opening);

}  // namespace tolvenix::ui
