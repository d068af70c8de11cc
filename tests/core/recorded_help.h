#pragma once

#include "core/shell/help.h"

namespace tolvenix::test {

// Stands in for the help viewer for its lifetime: records the context of the last page asked
// for (-1: none yet).
struct RecordedHelpPages : HelpPresenter {
    RecordedHelpPages() { SetHelpPresenter(this); }
    ~RecordedHelpPages() override { SetHelpPresenter(nullptr); }
    RecordedHelpPages(const RecordedHelpPages&) = delete;
    RecordedHelpPages& operator=(const RecordedHelpPages&) = delete;
    void showHelp(int context) override { shown = context; }
    int shown = -1;
};

}  // namespace tolvenix::test
