#pragma once

#include <QString>

namespace tolvenix {

// What a batch run over patients or lines tells its window, and how the window stops it. Every
// call has a default, so a run can go without a window.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void start(int /*count*/) {}
    // Before the row at `position` (from 0); `name` is the patient or line being worked on.
    virtual void step(int /*position*/, const QString& /*name*/) {}
    // Polled between rows; true stops the run before the next one.
    virtual bool cancelled() { return false; }
};

// How a batch run ended.
struct RunOutcome {
    enum class Kind { Done, Cancelled, Refused, Failed };
    Kind kind = Kind::Done;
    int written = 0;    // patients charged (or rows written)
    int passedOver = 0;         // patients the run found charged for this period already
    QString passedOverReason;   // why, for the summary ("they already have a FIN line ...")
    double total = 0;   // the sum of what was written
    QString stoppedAt;  // the patient (or row) at which a failure or cancel stopped the run
    QString message;    // the failure or refusal, as shown
    bool ok() const { return kind == Kind::Done || kind == Kind::Cancelled; }
};

// What a run that ended tells besides its charges: how many patients it passed over and why;
// empty when it passed over none.
QString RunSummaryText(const RunOutcome& outcome);

}  // namespace tolvenix
