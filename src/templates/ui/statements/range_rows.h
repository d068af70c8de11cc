#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TAutoFillPanel;

// The list a range's codes are picked from.
enum class RangeList { Guarantors, Insurances, Patients, Employees, Type1, Type2 };

// One "From ... To:" row of a printing window's ranges.
struct RangeRow {
    QString caption;  // "Pa&tients From:"
    QString name;     // object names "Edit<name>From" and "Edit<name>To"
    std::optional<RangeList> list;
    int length = 10;
    bool date = false;  // a pair of date edits with their spin and picker buttons
};

struct RangeRowEdits {
    QLineEdit *From = nullptr, *To = nullptr;
};

// The range rows of the statement and aging windows with their pick lists: a "..." button
// beside each code edit, F5 in the edit (in the patient edits with any Shift state, elsewhere
// only without Shift, Ctrl or Alt) and the as-you-type hint over the list's table. A "From"
// choice also fills an empty "To" and moves the focus to it; a "To" choice moves the focus to
// the next range.
class RangeRows : public QObject {
    Q_OBJECT
public:
    RangeRows(TFileForm& files, QWidget* window, TAutoFillPanel* panel);

    std::vector<RangeRowEdits> addRows(QGridLayout* grid, QWidget* page, const std::vector<RangeRow>& rows);
    // Opens the list of a code edit and takes its choice.
    void pick(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Picker {
        RangeList list;
        QLineEdit* to = nullptr;  // set on a "From" edit
        QWidget* next = nullptr;  // set on a "To" edit: the next range
    };
    std::optional<QString> choose(RangeList list, const QString& start);

    TFileForm& m_files;
    QWidget* m_window;
    TAutoFillPanel* m_panel;
    std::map<QLineEdit*, Picker> m_pickers;
};

}  // namespace tolvenix::ui
