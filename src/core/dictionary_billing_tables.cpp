// The billing tables: fees, codes, bills and lines, report definitions, history and audit.
#include "core/dictionary_tables.h"

namespace tolvenix::dictionary_detail {
namespace {

using enum DictFieldType;

// FeeSchedule: 2 fields.
constexpr DictFieldDef kFeeScheduleFields[] = {
    {0, "FEE_CODE/Fee Schedule", Char, 0, 10, 0},
    {0, "DESC/Description", Char, 0, 40, 0},
};

// FeeDetail: 13 fields.
constexpr DictFieldDef kFeeDetailFields[] = {
    {0, "BILL_CODE/Billing Code", Char, 0, 10, 0},
    {0, "FEE_CODE/Fee Schedule", Char, 0, 10, 0},
    {0, "AMOUNT/Amount", Numeric, 0, 15, 2},
    {0, "PERCENT/Percent", Numeric, 0, 7, 3},
    {0, "CO_PAY/Co-Pay", Numeric, 0, 15, 2},
    {0, "WO_AMOUNT/Write-Off Amount", Numeric, 0, 15, 2},
    {0, "WO_PERCENT/Write-Off Percent", Numeric, 0, 7, 3},
    {0, "WO_CODE/Write-Off Code", Char, 0, 10, 0},
    {0, "DEDUCT/Deductible", Logical, 0, 1, 0},
    {0, "ADA_CODE/CDT Code", Char, 0, 10, 0},
    {0, "CPT_CODE/CPT Code", Char, 0, 10, 0},
    {0, "SAVE_FEE/Save Fee", Numeric, 0, 15, 2},
    {0, "SAVE_WO/Save Write-Off", Numeric, 0, 15, 2},
};

// Code: 55 fields.
constexpr DictFieldDef kCodeFields[] = {
    {0, "CODE/Code", Char, 0, 10, 0},
    {0, "DESC/Description", Char, 0, 100, 0},
    {0, "SHORT_LIST/Short List", Char, 0, 1, 0},
    {0, "SHORT_FLAG/Short Flag", Logical, 0, 1, 0},
    {0, "CODE_TYPE/Code Type", Char, 0, 2, 0},
    {0, "BILL_INS/Bill Insurance", Logical, 0, 1, 0},
    {0, "BILL_PAT/Bill Patient", Logical, 0, 1, 0},
    {0, "BILL_NEVER/Never Bill", Logical, 0, 1, 0},
    {0, "PRI_PD/Primary Paid", Logical, 0, 1, 0},
    {0, "SEC_PD/Secondary Paid", Logical, 0, 1, 0},
    {0, "TER_PD/Tertiary Paid", Logical, 0, 1, 0},
    {0, "PMT_TYPE/Payment Type", Char, 0, 1, 0},
    {0, "INS1_PMT/Primary Payment", Logical, 0, 1, 0},
    {0, "INS2_PMT/Secondary Payment", Logical, 0, 1, 0},
    {0, "INS3_PMT/Tertiary Payment", Logical, 0, 1, 0},
    {0, "INACTIVE/Inactive", Logical, 0, 1, 0},
    {0, "PAT_STMT/Patient Statement", Logical, 0, 1, 0},
    {0, "TAXABLE/Taxable", Logical, 0, 1, 0},
    {0, "DEPOSIT/Deposit Sheet", Logical, 0, 1, 0},
    {0, "GRAPH_CAT/Graphics Category", Short, 0, 2, 0},
    {0, "CODE_CAT/Code Category 1", Short, 0, 2, 0},
    {0, "CODE_CAT1/Code Category 2", Short, 0, 2, 0},
    {0, "CHART_CODE/Charting Code", Short, 0, 2, 0},
    {0, "FEE/Default Fee", Numeric, 0, 15, 2},
    {0, "ADA_CODE/CDT Code", Char, 0, 10, 0},
    {0, "DISPENSE/Dispensing Fee", Numeric, 0, 15, 2},
    {0, "COMPOUND/Compound Code", Logical, 0, 1, 0},
    {0, "CODE1/Compound Code 1", Char, 0, 10, 0},
    {0, "CODE2/Compound Code 2", Char, 0, 10, 0},
    {0, "CODE3/Compound Code 3", Char, 0, 10, 0},
    {0, "CODE4/Compound Code 4", Char, 0, 10, 0},
    {0, "CODE5/Compound Code 5", Char, 0, 10, 0},
    {0, "UNITS1/Compound Units 1", Numeric, 0, 11, 5},
    {0, "UNITS2/Compound Units 2", Numeric, 0, 11, 5},
    {0, "UNITS3/Compound Units 3", Numeric, 0, 11, 5},
    {0, "UNITS4/Compound Units 4", Numeric, 0, 11, 5},
    {0, "UNITS5/Compound Units 5", Numeric, 0, 11, 5},
    {0, "RECALL/Recall", Logical, 0, 1, 0},
    {0, "RCL_TYPE/Recall Type", Char, 0, 1, 0},
    {0, "RCL_VALUE/Recall Value", Short, 0, 4, 0},
    {0, "RCL_FREQ/Recall Frequency", Char, 0, 1, 0},
    {0, "RCL_CODE/Recall Code", Char, 0, 10, 0},
    {0, "STD_COST/Standard Cost", Numeric, 0, 15, 2},
    {0, "AVG_COST/Average Cost", Numeric, 0, 15, 2},
    {0, "INVENTORY/Inventory", Logical, 0, 1, 0},
    {0, "GL/GL Revenue Account", Char, 0, 20, 0},
    {0, "GL_INV/GL Inventory Account", Char, 0, 20, 0},
    {0, "GL_COGS/GL Cost of Goods Sold", Char, 0, 20, 0},
    {0, "RX_LABEL/Rx Label", Logical, 0, 1, 0},
    {0, "RX_TEXT/Rx Text", Memo, 0, 1, 0},
    {0, "ON_HAND/Quantity On Hand", Numeric, 0, 11, 5},
    {0, "REORDER/Reorder Point", Numeric, 0, 11, 5},
    {0, "APPT_COLOR/Appointment Color", Numeric, 0, 11, 0},
    {0, "APPT_LEN/Appointment Length", Short, 0, 1, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// Invoice: 124 fields.
constexpr DictFieldDef kInvoiceFields[] = {
    {0, "INVOICE/Billing", Numeric, 0, 10, 0},
    {0, "CLIENTTYPE/Guarantor Type", Char, 0, 1, 0},
    {0, "CLIENT/Guarantor Code", Char, 0, 10, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "EMPLOYEE/Provider", Char, 0, 10, 0},
    {0, "ESTIMATE/Estimate", Logical, 0, 1, 0},
    {0, "PENDING/Pending", Char, 0, 1, 0},
    {0, "PRINT_FLAG/Print Flag", Char, 0, 1, 0},
    {0, "FLAG1/Flag 1", Logical, 0, 1, 0},
    {0, "FLAG2/Flag 2", Logical, 0, 1, 0},
    {0, "FLAG3/Flag 3", Logical, 0, 1, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "CHARGES/Charges", Numeric, 0, 15, 2},
    {0, "PAYMENTS/Payments", Numeric, 0, 15, 2},
    {0, "TAX_RATE/Tax Rate", Numeric, 0, 10, 5},
    {0, "TAXABLE/Taxable", Numeric, 0, 15, 2},
    {0, "TAX/Tax", Numeric, 0, 15, 2},
    {0, "BALANCE/Balance", Numeric, 0, 15, 2},
    {0, "DEDUCTIBLE/Deductible", Numeric, 0, 15, 2},
    {0, "BILL_PAT/Bill Patient", Logical, 0, 1, 0},
    {0, "AGING_CODE/Aging Code", Char, 0, 10, 0},
    {0, "AGING_SUB/Aging Options", Char, 0, 10, 0},
    {0, "AGING_TYPE/Aging Type", Char, 0, 1, 0},
    {0, "AGING_INS/Aging Insurance", Char, 0, 1, 0},
    {0, "ACCEPT/Accept Assignment", Logical, 0, 1, 0},
    {0, "INS1_BILL/Bill Primary", Logical, 0, 1, 0},
    {0, "INS1_RESUB/Resubmit Primary", Logical, 0, 1, 0},
    {0, "INS1_DATE/Primary Billing Date", Date, 0, 1, 0},
    {0, "INS1_PAID/Primary Paid", Logical, 0, 1, 0},
    {0, "INS1_STAT/Primary Status", Char, 0, 1, 0},
    {0, "INS1_CODE/Primary Code", Char, 0, 10, 0},
    {0, "INS1_NAME/Primary Name", Char, 0, 20, 0},
    {0, "INS1_ID/Primary ID", Char, 0, 20, 0},
    {0, "INS1_GROUP/Primary Group", Char, 0, 20, 0},
    {0, "INS1_GUAR/Primary Guar.", Char, 0, 10, 0},
    {0, "INS1_GTYPE/Primary Guar. Type", Char, 0, 1, 0},
    {0, "INS1_GREL/Primary Guar. Rel.", Char, 0, 1, 0},
    {0, "INS1_DED/Primary Deductible", Numeric, 0, 15, 2},
    {0, "INS1_DEDPD/Primary Ded. Paid", Numeric, 0, 15, 2},
    {0, "INS1_PRIOR/Primary Authorized", Char, 0, 20, 0},
    {0, "INS1_MED/Primary Medical", Logical, 0, 1, 0},
    {0, "INS1_TYPE/Primary Type", Char, 0, 1, 0},
    {0, "INS1_ASSGN/Primary Assignment", Logical, 0, 1, 0},
    {0, "INS2_BILL/Bill Secondary", Logical, 0, 1, 0},
    {0, "INS2_RESUB/Resubmit Secondary", Logical, 0, 1, 0},
    {0, "INS2_DATE/Secondary Billing Date", Date, 0, 1, 0},
    {0, "INS2_PAID/Secondary Paid", Logical, 0, 1, 0},
    {0, "INS2_STAT/Secondary Status", Char, 0, 1, 0},
    {0, "INS2_CODE/Secondary Code", Char, 0, 10, 0},
    {0, "INS2_NAME/Secondary Name", Char, 0, 20, 0},
    {0, "INS2_ID/Secondary ID", Char, 0, 20, 0},
    {0, "INS2_GROUP/Secondary Group", Char, 0, 20, 0},
    {0, "INS2_GUAR/Secondary Guar.", Char, 0, 10, 0},
    {0, "INS2_GTYPE/Secondary Guar. Type", Char, 0, 1, 0},
    {0, "INS2_GREL/Secondary Guar. Rel.", Char, 0, 1, 0},
    {0, "INS2_DED/Secondary Deductible", Numeric, 0, 15, 2},
    {0, "INS2_DEDPD/Secondary Ded. Paid", Numeric, 0, 15, 2},
    {0, "INS2_PRIOR/Secondary Authorized", Char, 0, 20, 0},
    {0, "INS2_MED/Secondary Medical", Logical, 0, 1, 0},
    {0, "INS2_TYPE/Secondary Type", Char, 0, 1, 0},
    {0, "INS2_ASSGN/Secondary Assignment", Logical, 0, 1, 0},
    {0, "INS3_BILL/Bill Tertiary", Logical, 0, 1, 0},
    {0, "INS3_RESUB/Resubmit Tertiary", Logical, 0, 1, 0},
    {0, "INS3_DATE/Tertiary Billing Date", Date, 0, 1, 0},
    {0, "INS3_PAID/Tertiary Paid", Logical, 0, 1, 0},
    {0, "INS3_STAT/Tertiary Status", Char, 0, 1, 0},
    {0, "INS3_CODE/Tertiary Code", Char, 0, 10, 0},
    {0, "INS3_NAME/Tertiary Name", Char, 0, 20, 0},
    {0, "INS3_ID/Tertiary ID", Char, 0, 20, 0},
    {0, "INS3_GROUP/Tertiary Group", Char, 0, 20, 0},
    {0, "INS3_GUAR/Tertiary Guar.", Char, 0, 10, 0},
    {0, "INS3_GTYPE/Tertiary Guar. Type", Char, 0, 1, 0},
    {0, "INS3_GREL/Tertiary Guar. Rel.", Char, 0, 1, 0},
    {0, "INS3_DED/Tertiary Deductible", Numeric, 0, 15, 2},
    {0, "INS3_DEDPD/Tertiary Ded. Paid", Numeric, 0, 15, 2},
    {0, "INS3_PRIOR/Tertiary Authorized", Char, 0, 20, 0},
    {0, "INS3_MED/Tertiary Medical", Logical, 0, 1, 0},
    {0, "INS3_TYPE/Tertiary Type", Char, 0, 1, 0},
    {0, "INS3_ASSGN/Tertiary Assignment", Logical, 0, 1, 0},
    {0, "CURR_DATE/Current Date", Date, 0, 1, 0},
    {0, "LOCATION/Location", Char, 0, 1, 0},
    {0, "RADIOGRPHS/Radiographs", Logical, 0, 1, 0},
    {0, "RADIO_NO/Radiograph No.", Short, 0, 3, 0},
    {0, "ACC_OCCUP/Accident - Work", Logical, 0, 1, 0},
    {0, "ACC_AUTO/Accident - Auto", Logical, 0, 1, 0},
    {0, "ACC_OTHER/Accident - Other", Logical, 0, 1, 0},
    {0, "ACC_DESC1/Accident Text 1", Char, 0, 30, 0},
    {0, "ACC_DESC2/Accident Text 2", Char, 0, 30, 0},
    {0, "ACC_DESC3/Accident Text 3", Char, 0, 30, 0},
    {0, "PROS_INIT/Prosthetic Initial", Logical, 0, 1, 0},
    {0, "PROS_DATE/Prosthetic Date", Date, 0, 1, 0},
    {0, "PROS_REAS/Prosthetic Reason", Char, 0, 30, 0},
    {0, "ORTHO/Ortho", Logical, 0, 1, 0},
    {0, "ORTHO_DATE/Ortho Date", Date, 0, 1, 0},
    {0, "ORTHO_MOS/Ortho Months", Short, 0, 3, 0},
    {0, "SYMPTOM/Symptom", Char, 0, 1, 0},
    {0, "SYMPT_DATE/Symptom Date", Date, 0, 1, 0},
    {0, "SIMILAR/Symptom Similar", Date, 0, 1, 0},
    {0, "ACC_TYPE/Accident Type", Char, 0, 1, 0},
    {0, "ACC_DATE/Accident Date", Date, 0, 1, 0},
    {0, "ACC_STATE/Accident State", Char, 0, 2, 0},
    {0, "WORK1/Work Date 1", Date, 0, 1, 0},
    {0, "WORK2/Work Date 2", Date, 0, 1, 0},
    {0, "HOSP1/Hospital Date 1", Date, 0, 1, 0},
    {0, "HOSP2/Hospital Date 2", Date, 0, 1, 0},
    {0, "LAB/Lab", Numeric, 0, 15, 2},
    {0, "LOCAL/Local 1", Char, 0, 20, 0},
    {0, "LOCAL1/Local 2", Char, 0, 20, 0},
    {0, "MEDICAID/Medicaid", Char, 0, 20, 0},
    {0, "EPSDT/EPSDT", Char, 0, 20, 0},
    {0, "MED_REF/Medical Ref.", Char, 0, 20, 0},
    {0, "DIAG1/Diagnosis 1", Char, 0, 10, 0},
    {0, "DIAG2/Diagnosis 2", Char, 0, 10, 0},
    {0, "DIAG3/Diagnosis 3", Char, 0, 10, 0},
    {0, "DIAG4/Diagnosis 4", Char, 0, 10, 0},
    {0, "FACILITY/Facility", Char, 0, 10, 0},
    {0, "VALUE1/Value 1", Numeric, 0, 15, 2},
    {0, "VALUE2/Value 2", Numeric, 0, 15, 2},
    {0, "VALUE3/Value 3", Numeric, 0, 15, 2},
    {0, "VALUE4/Value 4", Numeric, 0, 15, 2},
    {0, "VALUE5/Value 5", Numeric, 0, 15, 2},
    {0, "VALUE6/Value 6", Numeric, 0, 15, 2},
    {0, "PAID/Paid", Logical, 0, 1, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// Tran: 46 fields.
constexpr DictFieldDef kTranFields[] = {
    {0, "ITEM/Item", Numeric, 0, 11, 0},
    {0, "SUB_ITEM/Sub Item", Numeric, 0, 11, 0},
    {0, "CLIENTTYPE/Guarantor Type", Char, 0, 1, 0},
    {0, "CLIENT/Guarantor", Char, 0, 10, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "INVOICE/Billing", Numeric, 0, 10, 0},
    {0, "DATE/Billing Date", Date, 0, 1, 0},
    {0, "USER_CODE/User Code", Char, 0, 10, 0},
    {0, "USER_TIME/User Time", Char, 0, 10, 0},
    {0, "USER_DATE/User Date", Date, 0, 1, 0},
    {0, "AGE_DATE/Aging Date", Date, 0, 1, 0},
    {0, "EMPLOYEE/Provider", Char, 0, 10, 0},
    {0, "CODE/Billing Code", Char, 0, 10, 0},
    {0, "CODE_TYPE/Billing Code Type", Char, 0, 2, 0},
    {0, "DIAG/Diagnosis Ref.", Char, 0, 10, 0},
    {0, "MED_POS/Medical POS", Char, 0, 10, 0},
    {0, "MED_TOS/Medical TOS", Char, 0, 10, 0},
    {0, "MOD1/Medical Modifier 1", Char, 0, 10, 0},
    {0, "MOD2/Medical Modifier 2", Char, 0, 10, 0},
    {0, "DESC/Description", Char, 0, 40, 0},
    {0, "AMOUNT/Amount", Numeric, 0, 15, 2},
    {0, "UNITS/Units", Numeric, 0, 11, 5},
    {0, "EXTENDED/Extended", Numeric, 0, 15, 2},
    {0, "ITEM_BAL/Item Balance", Numeric, 0, 15, 2},
    {0, "BILL_INS/Bill Insurance Only", Logical, 0, 1, 0},
    {0, "BILL_PAT/Bill Patient Only", Logical, 0, 1, 0},
    {0, "BILL_NEVER/Never Bill", Logical, 0, 1, 0},
    {0, "DEDUCT/Deductible", Logical, 0, 1, 0},
    {0, "PAT_RESP/Patient Responsibility", Numeric, 0, 15, 2},
    {0, "TOOTH/Tooth", Char, 0, 10, 0},
    {0, "SURFACE/Surface", Char, 0, 5, 0},
    {0, "TAXFLAG/Tax Flag", Char, 0, 1, 0},
    {0, "EST_DONE/Estimate - Done", Logical, 0, 1, 0},
    {0, "EST_BILLED/Estimate - Billed", Logical, 0, 1, 0},
    {0, "TAXABLE/Taxable", Logical, 0, 1, 0},
    {0, "POSTED/Posted", Logical, 0, 1, 0},
    {0, "INVENTORY/Inventory", Numeric, 0, 11, 5},
    {0, "INV_POSTED/Inventory Posted", Logical, 0, 1, 0},
    {0, "VALUE1/Value 1", Numeric, 0, 15, 2},
    {0, "VALUE2/Value 2", Numeric, 0, 15, 2},
    {0, "VALUE3/Value 3", Numeric, 0, 15, 2},
    {0, "VALUE4/Value 4", Numeric, 0, 15, 2},
    {0, "PAID/Paid", Logical, 0, 1, 0},
    {0, "NOTE_INS/Note of Insurance", Logical, 0, 1, 0},
    {0, "NOTE_STMT/Note on Statement", Logical, 0, 1, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// ReportHeader: 92 fields.
constexpr DictFieldDef kReportHeaderFields[] = {
    {0, "CODE", Char, 0, 10, 0},         {0, "TYPE", Char, 0, 1, 0},
    {0, "DESC", Char, 0, 40, 0},         {0, "PRI_FILE", Char, 0, 20, 0},
    {0, "PRI_KEY", Char, 0, 20, 0},      {0, "SEC_FILE1", Char, 0, 20, 0},
    {0, "SEC_FILE2", Char, 0, 20, 0},    {0, "SEC_FILE3", Char, 0, 20, 0},
    {0, "SEC_FILE4", Char, 0, 20, 0},    {0, "SEC_FILE5", Char, 0, 20, 0},
    {0, "SEC_KEY1", Char, 0, 20, 0},     {0, "SEC_KEY2", Char, 0, 20, 0},
    {0, "SEC_KEY3", Char, 0, 20, 0},     {0, "SEC_KEY4", Char, 0, 20, 0},
    {0, "SEC_KEY5", Char, 0, 20, 0},     {0, "REL_FILE1", Char, 0, 20, 0},
    {0, "REL_FILE2", Char, 0, 20, 0},    {0, "REL_FILE3", Char, 0, 20, 0},
    {0, "REL_FILE4", Char, 0, 20, 0},    {0, "REL_FILE5", Char, 0, 20, 0},
    {0, "REL_KEY1", Char, 0, 20, 0},     {0, "REL_KEY2", Char, 0, 20, 0},
    {0, "REL_KEY3", Char, 0, 20, 0},     {0, "REL_KEY4", Char, 0, 20, 0},
    {0, "REL_KEY5", Char, 0, 20, 0},     {0, "HEADING1", Char, 0, 40, 0},
    {0, "HEADING2", Char, 0, 40, 0},     {0, "HEADING3", Char, 0, 40, 0},
    {0, "HEADING4", Char, 0, 40, 0},     {0, "HEADING5", Char, 0, 40, 0},
    {0, "HEADING6", Char, 0, 40, 0},     {0, "FONTNAME", Char, 0, 40, 0},
    {0, "FONTNAME1", Char, 0, 40, 0},    {0, "FONTNAME2", Char, 0, 40, 0},
    {0, "FONTNAME3", Char, 0, 40, 0},    {0, "FONTNAME4", Char, 0, 40, 0},
    {0, "FONTNAME5", Char, 0, 40, 0},    {0, "FONTNAME6", Char, 0, 40, 0},
    {0, "FONTSIZE", Short, 0, 1, 0},     {0, "FONTSIZE1", Short, 0, 1, 0},
    {0, "FONTSIZE2", Short, 0, 1, 0},    {0, "FONTSIZE3", Short, 0, 1, 0},
    {0, "FONTSIZE4", Short, 0, 1, 0},    {0, "FONTSIZE5", Short, 0, 1, 0},
    {0, "FONTSIZE6", Short, 0, 1, 0},    {0, "FONTSTYLE", Numeric, 0, 8, 0},
    {0, "FONTSTYLE1", Numeric, 0, 8, 0}, {0, "FONTSTYLE2", Numeric, 0, 8, 0},
    {0, "FONTSTYLE3", Numeric, 0, 8, 0}, {0, "FONTSTYLE4", Numeric, 0, 8, 0},
    {0, "FONTSTYLE5", Numeric, 0, 8, 0}, {0, "FONTSTYLE6", Numeric, 0, 8, 0},
    {0, "ALIGN1", Char, 0, 10, 0},       {0, "ALIGN2", Char, 0, 10, 0},
    {0, "ALIGN3", Char, 0, 10, 0},       {0, "ALIGN4", Char, 0, 10, 0},
    {0, "ALIGN5", Char, 0, 10, 0},       {0, "ALIGN6", Char, 0, 10, 0},
    {0, "LEFT", Numeric, 0, 7, 3},       {0, "TOP", Numeric, 0, 7, 3},
    {0, "RIGHT", Numeric, 0, 7, 3},      {0, "BOTTOM", Numeric, 0, 7, 3},
    {0, "COL_SPACE", Numeric, 0, 7, 3},  {0, "LABEL", Logical, 0, 1, 0},
    {0, "FLTR_FILE1", Char, 0, 20, 0},   {0, "FLTR_FILE2", Char, 0, 20, 0},
    {0, "FLTR_FILE3", Char, 0, 20, 0},   {0, "FLTR_FILE4", Char, 0, 20, 0},
    {0, "FLTR_FILE5", Char, 0, 20, 0},   {0, "FLTR_FLD1", Char, 0, 10, 0},
    {0, "FLTR_FLD2", Char, 0, 10, 0},    {0, "FLTR_FLD3", Char, 0, 10, 0},
    {0, "FLTR_FLD4", Char, 0, 10, 0},    {0, "FLTR_FLD5", Char, 0, 10, 0},
    {0, "FLTR_OP1", Short, 0, 2, 0},     {0, "FLTR_OP2", Short, 0, 2, 0},
    {0, "FLTR_OP3", Short, 0, 2, 0},     {0, "FLTR_OP4", Short, 0, 2, 0},
    {0, "FLTR_OP5", Short, 0, 2, 0},     {0, "FLTR_VAL1", Char, 0, 20, 0},
    {0, "FLTR_VAL2", Char, 0, 20, 0},    {0, "FLTR_VAL3", Char, 0, 20, 0},
    {0, "FLTR_VAL4", Char, 0, 20, 0},    {0, "FLTR_VAL5", Char, 0, 20, 0},
    {0, "SORT_FLD1", Char, 0, 10, 0},    {0, "SORT_FLD2", Char, 0, 10, 0},
    {0, "SORT_FLD3", Char, 0, 10, 0},    {0, "SORT_FLD4", Char, 0, 10, 0},
    {0, "SORT_FLD5", Char, 0, 10, 0},    {0, "TOTAL_ONLY", Logical, 0, 1, 0},
    {0, "PRINTER", Char, 0, 80, 0},      {0, "FORMDATA", Memo, 0, 1, 0},
};

// ReportColumn: 18 fields.
constexpr DictFieldDef kReportColumnFields[] = {
    {0, "CODE", Char, 0, 10, 0},        {0, "COLUMN", Short, 0, 1, 0},
    {0, "FILE", Char, 0, 20, 0},        {0, "FIELD", Char, 0, 10, 0},
    {0, "FONTNAME", Char, 0, 40, 0},    {0, "FONTSIZE", Short, 0, 1, 0},
    {0, "FONTSTYLE", Numeric, 0, 8, 0}, {0, "ALIGN", Char, 0, 10, 0},
    {0, "SUB_TOTAL", Short, 0, 1, 0},   {0, "GRAND_TOTL", Logical, 0, 1, 0},
    {0, "TITLE1", Char, 0, 40, 0},      {0, "TITLE2", Char, 0, 40, 0},
    {0, "TITLE3", Char, 0, 40, 0},      {0, "TFONTNAME", Char, 0, 40, 0},
    {0, "TFONTSIZE", Short, 0, 1, 0},   {0, "TFONTSTYLE", Numeric, 0, 8, 0},
    {0, "TALIGN", Char, 0, 10, 0},      {0, "WIDTH", Numeric, 0, 7, 3},
};

// BillHistory: 7 fields.
constexpr DictFieldDef kBillHistoryFields[] = {
    {0, "INVOICE/Billing", Numeric, 0, 10, 0},
    {0, "BILL_CODE/Billing Code", Char, 0, 10, 0},
    {0, "BILL_TYPE/Billing Type", Char, 0, 1, 0},
    {0, "DESC/Description", Char, 0, 40, 0},
    {0, "METHOD/Method", Char, 0, 30, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// Audit: 17 fields.
constexpr DictFieldDef kAuditFields[] = {
    {0, "AUDIT_USER/User", Char, 0, 10, 0},
    {0, "AUDIT_DATE/Date", Date, 0, 1, 0},
    {0, "AUDIT_TIME/Time", Char, 0, 10, 0},
    {0, "AUDIT_SEQ/Sequence", Numeric, 0, 10, 0},
    {0, "AUDIT_DESC/Description", Char, 0, 20, 0},
    {0, "USER_CODE/User Code", Char, 0, 10, 0},
    {0, "USER_TIME/User Time", Char, 0, 10, 0},
    {0, "USER_DATE/User Date", Date, 0, 1, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "INVOICE/Invoice", Numeric, 0, 10, 0},
    {0, "EMPLOYEE/Employee", Char, 0, 10, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "CODE/Code", Char, 0, 10, 0},
    {0, "ITEM/Item", Numeric, 0, 11, 0},
    {0, "AMOUNT/Amount", Numeric, 0, 15, 2},
    {0, "UNITS/Units", Numeric, 0, 11, 5},
    {0, "EXTENDED/Extended", Numeric, 0, 15, 2},
};

// Index tags of the fee schedule table, each a tag name and a key expression over the fields of
// kFeeScheduleFields. CODE orders by the whole 10-character FEE_CODE. DESC orders by the first 10
// characters of DESC, uppercased, so "Standard fee" and "STANDARD FEE" both key as "STANDARD F"
// and sort together whatever their case; descriptions that agree in those 10 characters tie.
constexpr DictTagDef kFeeScheduleTags[] = {
    {"CODE", "FEE_CODE"},
    {"DESC", "UPPER(SUBSTR(DESC,1,10))"},
};

// Both tags join the billing code and the fee schedule code, in opposite orders, so a fee detail
// can be reached from either code. SUBSTR(x+SPACE(10),1,10) pads or cuts the first part to exactly
// 10 characters, so the second code always starts at the 11th character: BILL_CODE "D1110" with
// FEE_CODE "STD" keys as "D1110", then five blanks, then "STD". All pairings of one first code are
// therefore adjacent, ordered by the second code.
constexpr DictTagDef kFeeDetailTags[] = {
    {"BILL_CODE", "SUBSTR(BILL_CODE+SPACE(10),1,10)+SUBSTR(FEE_CODE,1,10)"},
    {"FEE_CODE", "SUBSTR(FEE_CODE+SPACE(10),1,10)+SUBSTR(BILL_CODE,1,10)"},
};

// Tags of the code table. The two-part tags put a one-character field (SHORT_LIST or PMT_TYPE,
// each 1 wide in kCodeFields) ahead of the code, or ahead of the uppercased first 10 characters of
// the description. Rows are therefore grouped by that character first: with SHORT_LIST "Y", code
// "D0120" keys as "YD0120", and all "Y" rows lie together, ordered by code under SHORT_CODE or by
// description under SHORT_DESC.
constexpr DictTagDef kCodeTags[] = {
    {"CODE", "CODE"},
    {"DESC", "UPPER(SUBSTR(DESC,1,10))"},
    {"SHORT_CODE", "SHORT_LIST + CODE"},
    {"SHORT_DESC", "SHORT_LIST + UPPER(SUBSTR(DESC,1,10))"},
    {"PMT_CODE", "PMT_TYPE + CODE"},
    {"PMT_DESC", "PMT_TYPE+UPPER(SUBSTR(DESC,1,10))"},
};

// Invoice tags. STR(INVOICE,10) writes the number right-justified in 10 characters, so for
// non-negative numbers string order follows numeric order: 42 becomes eight blanks plus "42" and
// sorts before 100 (seven blanks plus "100"), because a blank sorts below any digit. DTOS gives
// the date as YYYYMMDD, so DATE orders by date and then by invoice. PATIENT1 has the same
// expression as PATIENT and differs only in its third value, true, which every other tag here
// leaves out.
constexpr DictTagDef kInvoiceTags[] = {
    {"INVOICE", "INVOICE"},
    {"DATE", "DTOS(DATE)+STR(INVOICE,10)"},
    {"CLIENT", "CLIENT+STR(INVOICE,10)"},
    {"PATIENT", "PATIENT+STR(INVOICE,10)"},
    {"PATIENT1", "PATIENT+STR(INVOICE,10)", true},
    {"PENDING", "PENDING+DTOS(DATE)"},
    {"PENDING1", "PENDING+INS1_CODE+DTOS(DATE)"},
    {"PENDING2", "PENDING+INS2_CODE+DTOS(DATE)"},
    {"PENDING3", "PENDING+INS3_CODE+DTOS(DATE)"},
    {"PRINT_FLAG", "PRINT_FLAG+DTOS(DATE)"},
    {"AGING",
     "AGING_TYPE+SUBSTR(AGING_CODE+SPACE(10),1,10)+SUBSTR(AGING_SUB+SPACE(10),1,10)+DTOS(DATE)"},
    {"AGING2", "SUBSTR(AGING_CODE+SPACE(10),1,10)+AGING_TYPE+DTOS(DATE)"},
    {"EMPLOYEE", "EMPLOYEE"},
    {"INSURANCE1", "INS1_CODE"},
    {"INSURANCE2", "INS2_CODE"},
    {"INSURANCE3", "INS3_CODE"},
    {"FACILITY", "FACILITY"},
};

// Transaction tags. INVOICE gathers an invoice's transactions, and ITEM orders them within it by
// item number: invoice 42, item 3 keys as "        42", then "         3", then the date, so item
// 3 sorts before item 10 just as the numbers do. CLIENT puts the one-character CLIENTTYPE first,
// so guarantors of different types that share a code fall in separate groups. TAX puts the
// one-character TAXFLAG between the invoice and the date.
constexpr DictTagDef kTranTags[] = {
    {"DATE", "DTOS(DATE)+CLIENT"},
    {"CLIENT", "CLIENTTYPE+CLIENT+DTOS(DATE)"},
    {"CLIENT1", "CLIENT+STR(INVOICE,10)+DTOS(DATE)"},
    {"CLIENT2", "CLIENT+PATIENT+DTOS(DATE)"},
    {"CLIENT3", "CLIENT+DTOS(DATE)"},
    {"PATIENT", "PATIENT+DTOS(DATE)"},
    {"INVOICE", "STR(INVOICE,10)+DTOS(DATE)"},
    {"ITEM", "STR(INVOICE,10)+STR(ITEM,10)+DTOS(DATE)"},
    {"TAX", "STR(INVOICE,10)+TAXFLAG+DTOS(DATE)"},
    {"CODE", "CODE"},
    {"EMPLOYEE", "EMPLOYEE"},
};

// Report definitions are found by their code, or by the uppercased first 10 characters of their
// description. These are the same two keys the fee schedule and code tables use.
constexpr DictTagDef kReportHeaderTags[] = {
    {"CODE", "CODE"},
    {"DESC", "UPPER(SUBSTR(DESC,1,10))"},
};

// The single key orders each report's column rows: first the report code, then COLUMN
// right-justified in 3 characters. Within one report, column 2 ("  2") therefore comes before
// column 10 (" 10"), and all columns of one report are adjacent.
constexpr DictTagDef kReportColumnTags[] = {
    {"CODE", "CODE+STR(COLUMN,3)"},
};

// The two billing history tags mirror each other. INVOICE keys as the 10-character right-justified
// invoice number followed by the YYYYMMDD date, so one invoice's history reads in date order. DATE
// swaps the two parts, so one day's entries read in invoice order.
constexpr DictTagDef kBillHistoryTags[] = {
    {"INVOICE", "STR(INVOICE,10)+DTOS(DATE)"},
    {"DATE", "DTOS(DATE)+STR(INVOICE,10)"},
};

// Audit tags. EMPLOYEE pads AUDIT_USER to 10 characters, so the 10-character sequence always
// starts at the 11th character and each user's entries read in sequence order: user "ANN" with
// sequence 57 keys as "ANN" plus seven blanks, then eight blanks plus "57". TIME puts the sequence
// first, so the entries of all users read in sequence order, and the user only breaks ties.
constexpr DictTagDef kAuditTags[] = {
    {"EMPLOYEE", "SUBSTR(AUDIT_USER+SPACE(10),1,10) + STR(AUDIT_SEQ,10)"},
    {"TIME", "STR(AUDIT_SEQ,10) + AUDIT_USER"},
};

}  // namespace

// Returns the field and tag definitions of one billing table, chosen by its table number. Each
// case pairs a table's field array with the tag array whose key expressions name those fields.
TableDefs BillingTableDefs(int table) {
    // `table` is a plain int compared against the TableNo constants, so any integer is accepted
    // here, and one that matches none of the nine cases takes the default.
    switch (table) {
        case TableNo::FeeSchedule:
            return {kFeeScheduleFields, kFeeScheduleTags};
        case TableNo::FeeDetail:
            return {kFeeDetailFields, kFeeDetailTags};
        case TableNo::Code:
            return {kCodeFields, kCodeTags};
        // Invoice and Tran both have CLIENT, PATIENT and INVOICE fields, and their tags on these
        // fields are built the same way, with the invoice as STR(INVOICE,10) and dates through
        // DTOS.
        case TableNo::Invoice:
            return {kInvoiceFields, kInvoiceTags};
        case TableNo::Tran:
            return {kTranFields, kTranTags};
        case TableNo::ReportHeader:
            return {kReportHeaderFields, kReportHeaderTags};
        case TableNo::ReportColumn:
            return {kReportColumnFields, kReportColumnTags};
        case TableNo::BillHistory:
            return {kBillHistoryFields, kBillHistoryTags};
        case TableNo::Audit:
            return {kAuditFields, kAuditTags};
        // A table number that is not one of these billing tables gets `{}`: a TableDefs built with
        // no field array and no tag array.
        default:
            return {};
    }
}

}  // namespace tolvenix::dictionary_detail
