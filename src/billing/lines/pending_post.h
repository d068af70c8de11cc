#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "billing/ledger/bill_session.h"

namespace tolvenix {

// What a line's rules learnt for the steps that follow once the line is stored, or that a
// whole post stages with it.
struct BillSession::PendingPost {
    bool isNew = false;
    bool compound = false;
    bool refused = false;
    LineColumn column = LineColumn::None;
    QString code;
    QString provider;
    int32_t date = 0;
    double extended = 0;
    bool payment = false;
    bool createTaxCode = false;
    // A code row held, the change of its ON_HAND, its code, and whether it is the line's own
    // code (whose units the line says were taken).
    struct Stock {
        uint32_t record;
        double change;
        QString code;
        bool lineOwn;
    };
    std::vector<Stock> stock;
    bool stockNotTaken = false;  // the line's own stock could not be changed
    bool recall = false;
    QString recallCode, recallType, recallDesc;
    QDate recallDate;
    int chartCode = 0;
    QString tooth, surface;
};

}  // namespace tolvenix
