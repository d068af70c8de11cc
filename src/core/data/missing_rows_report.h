#pragma once

#include <QList>
#include <QString>

namespace tolvenix {

// Gathers the bill lines whose patient, bill or responsible party is not on file while a run
// posts many lines (the balance reset), so the run shows one summary instead of a box per
// line. While one is alive the bill-line rule adds to it and shows nothing itself.
class MissingRowsReport {
public:
    enum Kind { Patient, Bill, Party };

    MissingRowsReport();
    ~MissingRowsReport();
    MissingRowsReport(const MissingRowsReport&) = delete;
    MissingRowsReport& operator=(const MissingRowsReport&) = delete;

    // The report gathering now, nullptr when lines report one by one.
    static MissingRowsReport* current();

    void add(Kind kind, const QString& code);
    bool isEmpty() const { return m_lines == 0; }
    // One text with a line per kind: how many bill lines, and the first few codes.
    QString summary() const;

private:
    struct Count {
        int lines = 0;
        QList<QString> codes;  // distinct, in the order met
    };
    Count m_counts[3];
    int m_lines = 0;
    MissingRowsReport* m_previous;
};

}  // namespace tolvenix
