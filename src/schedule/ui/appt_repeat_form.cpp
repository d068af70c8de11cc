/*
 * A dialog for an appointment's repeat rule: a kind (ids 0 to 4, None through Yearly), start and
 * end dates, an every-N count, a Day/Date choice and seven weekday boxes. Whenever the checked
 * kind changes, showControls shows only the rows that kind uses. FormShow loads the controls from
 * a stored rule or from defaults, and rule() reads them back. OK accepts only after
 * RepeatRuleProblem finds nothing. Exception dates travel as one comma-joined string in the public
 * Exceptions field, edited through TApptExceptForm.
 */
#include "schedule/ui/appt_repeat_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/kit/typed_number_edit.h"
#include "schedule/ui/appt_except_form.h"

namespace tolvenix::ui {

namespace {

int ymdOfText(const QString& text) {
    // 0 stands for no date: any text readShortDate cannot read gives 0.
    auto d = readShortDate(text);
    return d ? DateToYmd(*d) : 0;
}

// A date edit with its one-day spin and its picker button.
QWidget* dateRow(QWidget* parent, DateEdit* edit) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* spin = new SpinButton(row);
    auto* pick = new QPushButton(QStringLiteral("..."), row);
    pick->setAccessibleName(QStringLiteral("Select date"));
    pick->setFixedWidth(28);
    // The spin steps the edit one day forward or back; the picker is a separate button.
    QObject::connect(spin, &SpinButton::upClick, edit, [edit] { DateEditNextDay(edit); });
    QObject::connect(spin, &SpinButton::downClick, edit, [edit] { DateEditPrevDay(edit); });
    QObject::connect(pick, &QPushButton::clicked, edit, [edit] {
        // The picker opens on the edit's current text and writes back only when a date is chosen.
        QString text = edit->dateText();
        if (SelectDate(text)) edit->setDateText(text);
    });
    layout->addWidget(edit);
    layout->addWidget(spin);
    layout->addWidget(pick);
    return row;
}

}  // namespace

TApptRepeatForm::TApptRepeatForm(QWidget* parent)
    : ResultDialog(parent), m_kinds(new QButtonGroup(this)), m_start(new DateEdit(this)),
      m_end(new DateEdit(this)), m_every(new QLineEdit(this)), m_unit(new QLabel(this)),
      m_by(new QComboBox(this)) {
    setObjectName(QStringLiteral("ApptRepeatForm"));
    setWindowTitle(kRepeatCaption);
    // A title bar without window buttons, so only OK and Cancel close the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* kindsRow = new QHBoxLayout;
    const char* const kinds[] = {"&None", "&Daily", "&Weekly", "&Monthly", "&Yearly"};
    for (int k = 0; k < 5; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(kinds[k]), this);
        // The button id is the kind number, which checkedId, setKind and rule() all rely on.
        m_kinds->addButton(b, k);
        kindsRow->addWidget(b);
    }
    // Toggled, not clicked: a kind chosen from the keyboard or by an assistive tool counts too.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) showControls();
    });
    layout->addLayout(kindsRow);

    m_datesRow = new QWidget(this);
    auto* dates = new QFormLayout(m_datesRow);
    dates->setContentsMargins(0, 0, 0, 0);
    auto* startLabel = new QLabel(QStringLiteral("Start Date"), m_datesRow);
    auto* endLabel = new QLabel(QStringLiteral("End Date"), m_datesRow);
    startLabel->setBuddy(m_start);
    endLabel->setBuddy(m_end);
    m_start->setAccessibleName(QStringLiteral("Start Date"));
    m_end->setAccessibleName(QStringLiteral("End Date"));
    dates->addRow(startLabel, dateRow(m_datesRow, m_start));
    dates->addRow(endLabel, dateRow(m_datesRow, m_end));
    layout->addWidget(m_datesRow);

    m_everyRow = new QWidget(this);
    auto* every = new QHBoxLayout(m_everyRow);
    every->setContentsMargins(0, 0, 0, 0);
    auto* everyLabel = new QLabel(QStringLiteral("Every"), m_everyRow);
    everyLabel->setBuddy(m_every);
    m_every->setAccessibleName(QStringLiteral("Every"));
    // Four characters match the 9999 cap used by the up step and by rule().
    m_every->setMaxLength(4);
    m_every->setMaximumWidth(60);
    auto* everySpin = new SpinButton(m_everyRow);
    connect(everySpin, &SpinButton::upClick, this, [this] {
        // Example: "12" becomes "13". At 9999, or with text that is no whole number, nothing
        // changes. A negative value steps to 1 through qMax.
        if (const std::optional<double> n = TypedNumberOf(m_every, TypedDecimals::Whole); n && *n < 9999)
            m_every->setText(QString::number(qMax(0, int(*n)) + 1));
    });
    connect(everySpin, &SpinButton::downClick, this, [this] {
        // Stops at 0: "1" becomes "0", and "0" stays.
        if (const std::optional<double> n = TypedNumberOf(m_every, TypedDecimals::Whole); n && *n > 0)
            m_every->setText(QString::number(int(*n) - 1));
    });
    every->addWidget(everyLabel);
    every->addWidget(m_every);
    every->addWidget(everySpin);
    every->addWidget(m_unit);
    every->addStretch();
    layout->addWidget(m_everyRow);

    m_byRow = new QWidget(this);
    auto* by = new QHBoxLayout(m_byRow);
    by->setContentsMargins(0, 0, 0, 0);
    auto* byLabel = new QLabel(QStringLiteral("By"), m_byRow);
    byLabel->setBuddy(m_by);
    // Index 0 is Day and index 1 is Date; rule() stores repeatOn as index + 1.
    m_by->addItems({QStringLiteral("Day"), QStringLiteral("Date")});
    m_by->setAccessibleName(QStringLiteral("By"));
    by->addWidget(byLabel);
    by->addWidget(m_by);
    by->addStretch();
    layout->addWidget(m_byRow);

    auto* daysGroup = new QGroupBox(QStringLiteral("Repeat on"), this);
    m_daysBox = daysGroup;
    auto* days = new QHBoxLayout(daysGroup);
    const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                 "Saturday"};
    for (int d = 0; d < 7; ++d) {
        // Index 0 is Sunday through 6 for Saturday, the same order FormShow and rule() copy to and
        // from weekdays.
        m_days[size_t(d)] = new QCheckBox(QString::fromLatin1(names[d]), daysGroup);
        days->addWidget(m_days[size_t(d)]);
    }
    layout->addWidget(daysGroup);

    auto* buttons = new QHBoxLayout;
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    QPushButton* help = NewHelpButton(this, kHelpContext);
    SetHelpContext(this, kHelpContext);
    auto* exceptions = new QPushButton(QStringLiteral("&Exceptions..."), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TApptRepeatForm::BitBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(0); });
    connect(exceptions, &QPushButton::clicked, this, &TApptRepeatForm::ExceptionsClick);
    buttons->addWidget(exceptions);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    // Called last, once every row exists, because showControls touches all of them.
    setKind(0);
}

void TApptRepeatForm::setKind(int kind) {
    // An out-of-range kind falls back to None. Checking an already checked button emits no toggle,
    // so showControls is called directly as well.
    if (QAbstractButton* b = m_kinds->button(kind < 0 || kind > 4 ? 0 : kind)) b->setChecked(true);
    showControls();
}

void TApptRepeatForm::showControls() {
    // checkedId is -1 when no button is checked; the unit index is then clamped to 0.
    const int kind = m_kinds->checkedId();
    static const char* const units[] = {"", "Day(s)", "Week(s)", "Month(s)", "Year(s)"};
    // Example: Weekly (2) shows the dates, the Every row labelled "Week(s)" and the weekdays.
    // Monthly (3) swaps the weekdays for the By row.
    m_datesRow->setVisible(kind > 0);
    m_everyRow->setVisible(kind > 0);
    m_unit->setText(QString::fromLatin1(units[kind < 0 ? 0 : kind]));
    m_daysBox->setVisible(kind == 2);
    m_byRow->setVisible(kind == 3 || kind == 4);
    // Resizes the dialog to the rows now visible.
    adjustSize();
}

void TApptRepeatForm::FormShow(const RepeatRule* stored, int bookDate) {
    const QString book = YmdText(bookDate);
    if (stored) {
        setKind(stored->kind);
        // A stored start of 0 falls back to the booking date. The end is passed to YmdText
        // unchanged.
        m_start->setDateText(stored->start ? YmdText(stored->start) : book);
        m_end->setDateText(YmdText(stored->end));
        // A stored frequency of 0 is shown as 1.
        m_every->setText(QString::number(stored->frequency == 0 ? 1 : stored->frequency));
        // A repeatOn outside 1..2 shows Day.
        m_by->setCurrentIndex(stored->repeatOn >= 1 && stored->repeatOn <= 2 ? stored->repeatOn - 1
                                                                             : 0);
        for (int d = 0; d < 7; ++d) m_days[size_t(d)]->setChecked(stored->weekdays[size_t(d)]);
    } else {
        setKind(0);
        m_start->setDateText(book);
        m_end->setDateText(book);
        m_every->setText(QStringLiteral("1"));
        m_by->setCurrentIndex(0);
        for (QCheckBox* box : m_days) box->setChecked(false);
    }
}

RepeatRule TApptRepeatForm::rule() const {
    RepeatRule r;
    // Maps the -1 of no checked button to None.
    r.kind = qMax(0, m_kinds->checkedId());
    r.start = ymdOfText(m_start->dateText());
    r.end = ymdOfText(m_end->dateText());
    // Text that is no whole number is refused at OK; until then it repeats on no day.
    const TypedNumber every = ReadTypedNumber(m_every->text(), TypedDecimals::Whole);
    // Example: "3" gives 3, while "abc" or "10000" gives 0.
    r.frequency = every.ok() && every.value >= 0 && every.value <= 9999 ? int(every.value) : 0;
    for (int d = 0; d < 7; ++d) r.weekdays[size_t(d)] = m_days[size_t(d)]->isChecked();
    r.repeatOn = m_by->currentIndex() + 1;
    return r;
}

QString TApptRepeatForm::startText() const {
    return YmdText(rule().start);
}

void TApptRepeatForm::BitBtnOKClick() {
    // For kind None the Every text is not read. For any other kind, text that is no whole number
    // returns here without closing.
    if (m_kinds->checkedId() > 0 && !TypedNumberOf(m_every, TypedDecimals::Whole)) return;
    // A non-empty problem text is shown and keeps the dialog open.
    const QString problem = RepeatRuleProblem(rule());
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return;
    }
    closeWith(kAccept);
}

void TApptRepeatForm::ExceptionsClick() {
    TApptExceptForm list(this);
    // Empty or blank text gives no items instead of the single blank item split would make.
    list.setItems(Exceptions.trimmed().isEmpty() ? QStringList()
                                                 : Exceptions.split(QLatin1Char(',')));
    list.exec();
    // Only an accept writes back. An emptied list joins to an empty string.
    if (list.ResultCode() == kAccept) Exceptions = list.items().join(QLatin1Char(','));
}

}  // namespace tolvenix::ui
