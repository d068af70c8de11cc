// The practice tables: the practice record, people, look-up lists and lock rows.
#include "core/data/dictionary_tables.h"

namespace tolvenix::dictionary_detail {
namespace {

using enum DictFieldType;

// One row per line, in table order.
// clang-format off
// Firm: 149 fields.
constexpr DictFieldDef kFirmFields[] = {
    {0, "NAME/Name", Char, 0, 40, 0},
    {0, "ADDRESS1/Address 1", Char, 0, 40, 0},
    {0, "ADDRESS2/Address 2", Char, 0, 40, 0},
    {0, "CITY/City", Char, 0, 20, 0},
    {0, "STATE/State", Char, 0, 4, 0},
    {0, "ZIP/Zip", Char, 0, 10, 0},
    {0, "PHONE/Phone Number", Char, 0, 20, 0},
    {0, "FAX/Fax", Char, 0, 20, 0},
    {0, "CONTACT/Service Contact", Char, 0, 20, 0},
    {0, "EXT/Service Ext", Char, 0, 40, 0},
    {0, "EID/Employer ID", Char, 0, 20, 0},
    {0, "MAIL_PASS/Mail Options", Char, 0, 60, 0},
    {0, "AREA_CODE/Area Code", Char, 0, 6, 0},
    {0, "LINE_OUT/Line Out", Char, 0, 6, 0},
    {0, "VERSION/Version No.", Short, 0, 5, 0},
    {0, "LABEL_LM/Label - Left Margin", Numeric, 0, 7, 3},
    {0, "LABEL_TM/Label - Top Margin", Numeric, 0, 7, 3},
    {0, "LABEL_RM/Label - Right Margin", Numeric, 0, 7, 3},
    {0, "LABEL_BM/Label - Bottom Margin", Numeric, 0, 7, 3},
    {0, "LABEL_MAR/Offset - Left Margin", Numeric, 0, 7, 3},
    {0, "LABEL_SH/Label - Sheet Height", Numeric, 0, 7, 3},
    {0, "LABEL_SW/Label - Sheet Width", Numeric, 0, 7, 3},
    {0, "LABEL_COL/Label - Columns", Short, 0, 1, 0},
    {0, "LABEL_ROW/Label - Rows", Short, 0, 1, 0},
    {0, "LABEL_FONT/Label - Font", Char, 0, 40, 0},
    {0, "LABEL_STYL/Label - Style", Numeric, 0, 10, 0},
    {0, "LABEL_SIZE/Label - Size", Short, 0, 1, 0},
    {0, "LABEL_BAT/Label - Batch", Logical, 0, 1, 0},
    {0, "LABEL_IND/Label - Individual", Logical, 0, 1, 0},
    {0, "MULTI_PAT/Multi-Patient Windows", Logical, 0, 1, 0},
    {0, "MULTI_BILL/Multi-Billing Windows", Logical, 0, 1, 0},
    {0, "MESSAGE1/Dunning Message 1", Char, 0, 80, 0},
    {0, "MESSAGE2/Dunning Message 2", Char, 0, 80, 0},
    {0, "MESSAGE3/Dunning Message 3", Char, 0, 80, 0},
    {0, "MESSAGE4/Dunning Message 4", Char, 0, 80, 0},
    {0, "MESSAGE5/Dunning Message 5", Char, 0, 80, 0},
    {0, "BILL_UNIT/Billing Options 1", Char, 0, 1, 0},
    {0, "BILL_ROUND/Billing Options 2", Char, 0, 1, 0},
    {0, "BILL_MIN/Billing Options 3", Numeric, 0, 6, 3},
    {0, "TAX_RATE/Tax Rate", Numeric, 0, 10, 5},
    {0, "OPTIONS/Practice Options 1", Char, 0, 80, 0},
    {0, "OPTIONS1/Practice Options 2", Char, 0, 250, 0},
    {0, "GL_AR/Accounts Receivable No.", Char, 0, 100, 0},
    {0, "GL_BANK/Bank Account No.", Char, 0, 100, 0},
    {0, "GL_INCOME/Revenue Account No.", Char, 0, 100, 0},
    {0, "INV_COST/Cost of Goods Sold No.", Char, 0, 20, 0},
    {0, "GRAPH1/Graphics Category 1", Char, 0, 40, 0},
    {0, "GRAPH2/Graphics Category 2", Char, 0, 40, 0},
    {0, "GRAPH3/Graphics Category 3", Char, 0, 40, 0},
    {0, "GRAPH4/Graphics Category 4", Char, 0, 40, 0},
    {0, "GRAPH5/Graphics Category 5", Char, 0, 40, 0},
    {0, "GRAPH6/Graphics Category 6", Char, 0, 40, 0},
    {0, "GRAPH7/Graphics Category 7", Char, 0, 40, 0},
    {0, "GRAPH8/Graphics Category 8", Char, 0, 40, 0},
    {0, "GRAPH9/Graphics Category 9", Char, 0, 40, 0},
    {0, "GRAPH10/Graphics Category 10", Char, 0, 40, 0},
    {0, "GRAPH11/Graphics Category 11", Char, 0, 40, 0},
    {0, "GRAPH12/Graphics Category 12", Char, 0, 40, 0},
    {0, "GRAPH13/Graphics Category 13", Char, 0, 40, 0},
    {0, "GRAPH14/Graphics Category 14", Char, 0, 40, 0},
    {0, "GRAPH15/Graphics Category 15", Char, 0, 40, 0},
    {0, "GRAPH16/Graphics Category 16", Char, 0, 40, 0},
    {0, "GRAPH17/Graphics Category 17", Char, 0, 40, 0},
    {0, "GRAPH18/Graphics Category 18", Char, 0, 40, 0},
    {0, "GRAPH19/Graphics Category 19", Char, 0, 40, 0},
    {0, "GRAPH20/Graphics Category 20", Char, 0, 40, 0},
    {0, "INS_FORM/Default Insurance Form", Char, 0, 10, 0},
    {0, "MED_FORM/Default Medical Form", Char, 0, 10, 0},
    {0, "INS_IP/Claims - Ins. Payments", Logical, 0, 1, 0},
    {0, "INS_PP/Claims - Patient Payments", Logical, 0, 1, 0},
    {0, "INS_LBL/Claims - Print Labels", Logical, 0, 1, 0},
    {0, "INS_PLAIN/Claims - Plain Paper", Logical, 0, 1, 0},
    {0, "INS_LOG/Claims - Generate Log", Logical, 0, 1, 0},
    {0, "INS_NOTES/Claims - Notes", Logical, 0, 1, 0},
    {0, "LBL_FORM/Label Form", Char, 0, 10, 0},
    {0, "BACK_PATH/Backup Path", Char, 0, 80, 0},
    {0, "HDFONTNAME/Heading Font Name", Char, 0, 40, 0},
    {0, "HDFONTSIZE/Heading Font Size", Char, 0, 10, 0},
    {0, "HDFONTSTYL/Heading Font Style", Char, 0, 10, 0},
    {0, "HD_TEXT/Heading Font Text", Memo, 0, 1, 0},
    {0, "CLIENT_NO/Auto-Number Guarantors", Logical, 0, 1, 0},
    {0, "PATIENT_NO/Auto-Number Clients", Logical, 0, 1, 0},
    {0, "APPLY_PMT/Default Payment Code", Char, 0, 10, 0},
    {0, "APPLY_WO/Default Write-Off Code", Char, 0, 10, 0},
    {0, "AGE_FORM1/Aging Form 1", Char, 0, 10, 0},
    {0, "AGE_FORM2/Aging Form 2", Char, 0, 10, 0},
    {0, "LEDGR_FORM/Ledger Form", Char, 0, 10, 0},
    {0, "LEDGR_SUB/Ledger Subtotals", Short, 0, 1, 0},
    {0, "LEDGR_AGE/Ledger Aging", Short, 0, 1, 0},
    {0, "LEDGR_PAID/Ledger Payments", Logical, 0, 1, 0},
    {0, "LEDGR_FAM/Ledger Combine Family", Logical, 0, 1, 0},
    {0, "LEDGR_NOTE/Ledger - Print Notes", Logical, 0, 1, 0},
    {0, "LEDGR_PAGE/Ledger - Page Breaks", Logical, 0, 1, 0},
    {0, "LEDGR_RESP/Ledger - Guarantors", Logical, 0, 1, 0},
    {0, "STMT_FORM1/Statement Form 1", Char, 0, 10, 0},
    {0, "STMT_FORM2/Statement Form 2", Char, 0, 10, 0},
    {0, "STMT_MIN/Statement Min. Balance", Numeric, 0, 15, 2},
    {0, "STMT_PMIN/Statement Min. Balance", Numeric, 0, 15, 2},
    {0, "STMT_SORT/Statement Sorting", Short, 0, 2, 0},
    {0, "STMT_PAID/Statement Paid", Short, 0, 2, 0},
    {0, "STMT_PMTS/Statement Payments", Short, 0, 2, 0},
    {0, "STMT_BAL/Statement Balance 1", Logical, 0, 1, 0},
    {0, "STMT_FAM/Statement Balance 2", Logical, 0, 1, 0},
    {0, "STMT_NOTES/Statement Notes", Logical, 0, 1, 0},
    {0, "STMT_ITEM/Statement Item Detail", Logical, 0, 1, 0},
    {0, "STMT_PPMT/Statement Patient Pay", Logical, 0, 1, 0},
    {0, "STMT_IPMT/Statement Ins. Payment", Logical, 0, 1, 0},
    {0, "STMT_APPT/Statement Appointments", Logical, 0, 1, 0},
    {0, "STMT_RESP/Statement Guarantor", Logical, 0, 1, 0},
    {0, "STMT_MSG/Statement Dunning", Logical, 0, 1, 0},
    {0, "STMT_LOG/Statement Log", Logical, 0, 1, 0},
    {0, "STMT_SUB/Statement Subtotal", Short, 0, 1, 0},
    {0, "EMAIL/E-mail Address", Char, 0, 60, 0},
    {0, "EMAIL_HOST/E-mail Host", Char, 0, 60, 0},
    {0, "EMAIL_ID/E-mail ID", Char, 0, 40, 0},
    {0, "EMAIL_PORT/E-mail Port", Short, 0, 4, 0},
    {0, "EMAIL_HEAD/E-mail Heading", Memo, 0, 1, 0},
    {0, "EMAIL_FOOT/E-mail Footer", Memo, 0, 1, 0},
    {0, "BANK_NAME/Bank Name", Char, 0, 40, 0},
    {0, "BANK_ACCT/Bank Account", Char, 0, 40, 0},
    {0, "ADMIN/Administrative", Char, 0, 50, 0},
    {0, "BILL_SERV/Billing Service", Char, 0, 40, 0},
    {0, "S_CONTACT/Service Contact", Char, 0, 20, 0},
    {0, "S_TIN/Tax ID", Char, 0, 20, 0},
    {0, "S_EXT/Service Ext", Char, 0, 40, 0},
    {0, "S_ADDRESS1/Service Address 1", Char, 0, 40, 0},
    {0, "S_ADDRESS2/Service Address 2", Char, 0, 40, 0},
    {0, "S_CITY/Service City", Char, 0, 20, 0},
    {0, "S_STATE/Service State", Char, 0, 4, 0},
    {0, "S_ZIP/Service Zip", Char, 0, 10, 0},
    {0, "S_PHONE/Service Phone", Char, 0, 20, 0},
    {0, "S_FAX/Service Fax", Char, 0, 20, 0},
    {0, "S_ID/Service ID", Char, 0, 20, 0},
    {0, "S_EMAIL/Service E-mail", Char, 0, 40, 0},
    {0, "TRAP_CR/Enter Key as Tab", Logical, 0, 1, 0},
    {0, "LIST0/List 1", Short, 0, 2, 0},
    {0, "LIST1/List 2", Short, 0, 2, 0},
    {0, "LIST2/List 3", Short, 0, 2, 0},
    {0, "LIST3/List 4", Short, 0, 2, 0},
    {0, "LIST4/List 5", Short, 0, 2, 0},
    {0, "LIST5/List 6", Short, 0, 2, 0},
    {0, "LIST6/List 7", Short, 0, 2, 0},
    {0, "LIST7/List 8", Short, 0, 2, 0},
    {0, "LIST8/List 9", Short, 0, 2, 0},
    {0, "LIST9/List 10", Short, 0, 2, 0},
    {0, "SHOW_ITEMS/Show Items", Logical, 0, 1, 0},
    {0, "WEEK5DAY/Week - 5 Day", Logical, 0, 1, 0},
    {0, "LOG_OFF/Log Off", Short, 0, 3, 0},
    {0, "PICTURE/Picture", Memo, kImageSubtype, 1, 0},
};

// Employee: 53 fields.
constexpr DictFieldDef kEmployeeFields[] = {
    {0, "EMPLOYEE/Employee Code", Char, 0, 10, 0},
    {0, "TITLE/Title", Char, 0, 30, 0},
    {0, "FIRSTNAME/First Name", Char, 0, 30, 0},
    {0, "MIDDLE/Initial", Char, 0, 1, 0},
    {0, "LASTNAME/Last Name", Char, 0, 30, 0},
    {0, "ADDRESS1/Address Line 1", Char, 0, 40, 0},
    {0, "ADDRESS2/Address Line 2", Char, 0, 40, 0},
    {0, "CITY/City", Char, 0, 20, 0},
    {0, "STATE/State", Char, 0, 4, 0},
    {0, "ZIP/Zip", Char, 0, 10, 0},
    {0, "PHONE/Phone", Char, 0, 20, 0},
    {0, "PHONE_EXT/Phone Ext.", Char, 0, 6, 0},
    {0, "FAX/Fax", Char, 0, 20, 0},
    {0, "PHONE_CELL/Mobile Phone", Char, 0, 20, 0},
    {0, "PHONE_HOME/Home Phone", Char, 0, 20, 0},
    {0, "EMAIL/E-mail Address", Char, 0, 60, 0},
    {0, "BIRTHDATE/Birth Date", Date, 0, 1, 0},
    {0, "SS/SS No.", Char, 0, 15, 0},
    {0, "TAX_ID/Tax ID", Char, 0, 20, 0},
    {0, "LICENSE/License No.", Char, 0, 20, 0},
    {0, "CUSTOM1/Custom Field 1", Char, 0, 40, 0},
    {0, "CUSTOM2/Custom Field 2", Char, 0, 40, 0},
    {0, "CUSTOM3/Custom Field 3", Char, 0, 40, 0},
    {0, "CUSTOM4/Custom Field 4", Char, 0, 40, 0},
    {0, "CUSTOM5/Custom Field 5", Char, 0, 40, 0},
    {0, "CUSTOM6/Custom Field 6", Char, 0, 40, 0},
    {0, "CUSTOM7/Custom Field 7", Char, 0, 40, 0},
    {0, "CUSTOM8/Custom Field 8", Char, 0, 40, 0},
    {0, "CUSTOM9/Custom Field 9", Char, 0, 40, 0},
    {0, "CUSTOM10/Custom Field 10", Char, 0, 40, 0},
    {0, "CUSTOM11/Custom Field 11", Char, 0, 40, 0},
    {0, "CUSTOM12/Custom Field 12", Char, 0, 40, 0},
    {0, "CUSTOM13/Custom Field 13", Char, 0, 40, 0},
    {0, "CUSTOM14/Custom Field 14", Char, 0, 40, 0},
    {0, "CUSTOM15/Custom Field 15", Char, 0, 40, 0},
    {0, "CUSTOM16/Custom Field 16", Char, 0, 40, 0},
    {0, "CUSTOM17/Custom Field 17", Char, 0, 40, 0},
    {0, "CUSTOM18/Custom Field 18", Char, 0, 40, 0},
    {0, "CUSTOM19/Custom Field 19", Char, 0, 40, 0},
    {0, "CUSTOM20/Custom Field 20", Char, 0, 40, 0},
    {0, "ADMIN/Administrative", Char, 0, 200, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
    {0, "PICTURE/Picture", Memo, kImageSubtype, 1, 0},
    {0, "SCHEDULE/Schedule", Logical, 0, 1, 0},
    {0, "GROUP/Group Schedule", Short, 0, 2, 0},
    {0, "GROUPWIDTH/Group Width", Short, 0, 4, 0},
    {0, "APPT_ID/Schedule Group ID", Short, 0, 1, 0},
    {0, "APPT_NOTES/Appointment Notes", Logical, 0, 1, 0},
    {0, "APPT_LEN/Appointment Length", Short, 0, 1, 0},
    {0, "FIRST_APPT/First Appointment", Short, 0, 1, 0},
    {0, "LAST_APPT/Last Appointment", Short, 0, 1, 0},
    {0, "PILOT_ID/Palm ID", Numeric, 0, 11, 0},
    {0, "PILOT_STAT/Palm Status", Numeric, 0, 11, 0},
};

// InsuranceID: 5 fields.
constexpr DictFieldDef kInsuranceIDFields[] = {
    {0, "FILE_ID/File ID", Char, 0, 10, 0},
    {0, "PROV_CODE/Provider Code", Char, 0, 10, 0},
    {0, "INS_CODE/Insurance Code", Char, 0, 10, 0},
    {0, "PROV_ID/Provider ID", Char, 0, 20, 0},
    {0, "SIG_CERT/Signature On File", Logical, 0, 1, 0},
};

// CustomFields: 7 fields.
constexpr DictFieldDef kCustomFieldsFields[] = {
    {0, "FILE", Char, 0, 10, 0},
    {0, "ITEM", Short, 0, 3, 0},
    {0, "TYPE", Char, 0, 10, 0},
    {0, "DESC", Char, 0, 20, 0},
    {0, "WIDTH", Short, 0, 2, 0},
    {0, "DECIMALS", Short, 0, 2, 0},
    {0, "PICKLIST", Memo, 0, 1, 0},
};

// Contact: 56 fields.
constexpr DictFieldDef kContactFields[] = {
    {0, "TYPE/Contact Type", Char, 0, 1, 0},
    {0, "CODE/Contact Code", Char, 0, 10, 0},
    {0, "INDIVIDUAL/Individual", Logical, 0, 1, 0},
    {0, "COMPANY/Company", Char, 0, 40, 0},
    {0, "TITLE/Title", Char, 0, 30, 0},
    {0, "FULLNAME/Full Name", Char, 0, 40, 0},
    {0, "FIRSTNAME/First Name", Char, 0, 30, 0},
    {0, "MIDDLE/Initial", Char, 0, 1, 0},
    {0, "LASTNAME/Last Name", Char, 0, 30, 0},
    {0, "SEX/Sex", Char, 0, 1, 0},
    {0, "STATUS/Status", Char, 0, 1, 0},
    {0, "ADDRESS1/Address Line 1", Char, 0, 40, 0},
    {0, "ADDRESS2/Address Line 2", Char, 0, 40, 0},
    {0, "CITY/City", Char, 0, 20, 0},
    {0, "STATE/State", Char, 0, 4, 0},
    {0, "ZIP/Zip", Char, 0, 10, 0},
    {0, "PHONE/Phone", Char, 0, 20, 0},
    {0, "PHONE_EXT/Phone Ext.", Char, 0, 6, 0},
    {0, "FAX/Fax", Char, 0, 20, 0},
    {0, "PHONE_CELL/Mobile Phone", Char, 0, 20, 0},
    {0, "PHONE_HOME/Home Phone", Char, 0, 20, 0},
    {0, "EMAIL/E-mail Address", Char, 0, 60, 0},
    {0, "BIRTHDATE/Birth Date", Date, 0, 1, 0},
    {0, "SS/SS No.", Char, 0, 15, 0},
    {0, "EMPLOYEE/Employee", Char, 0, 10, 0},
    {0, "EMPLOYER/Employer", Char, 0, 10, 0},
    {0, "EMP_STAT/Employment Status", Char, 0, 4, 0},
    {0, "SCHOOL/School", Char, 0, 10, 0},
    {0, "FULL_TIME/Full Time Student", Logical, 0, 1, 0},
    {0, "CATEGORY/Category", Char, 0, 15, 0},
    {0, "FEE_CODE/Fee Schdule", Char, 0, 10, 0},
    {0, "FAMILY_FEE/Family Charges", Numeric, 0, 15, 2},
    {0, "FAMILY_PAY/Family Payments", Numeric, 0, 15, 2},
    {0, "FAMILY_BAL/Family Balance", Numeric, 0, 15, 2},
    {0, "CUSTOM1/Custom Field 1", Char, 0, 40, 0},
    {0, "CUSTOM2/Custom Field 2", Char, 0, 40, 0},
    {0, "CUSTOM3/Custom Field 3", Char, 0, 40, 0},
    {0, "CUSTOM4/Custom Field 4", Char, 0, 40, 0},
    {0, "CUSTOM5/Custom Field 5", Char, 0, 40, 0},
    {0, "CUSTOM6/Custom Field 6", Char, 0, 40, 0},
    {0, "CUSTOM7/Custom Field 7", Char, 0, 40, 0},
    {0, "CUSTOM8/Custom Field 8", Char, 0, 40, 0},
    {0, "CUSTOM9/Custom Field 9", Char, 0, 40, 0},
    {0, "CUSTOM10/Custom Field 10", Char, 0, 40, 0},
    {0, "GROUPID/Group ID", Char, 0, 20, 0},
    {0, "ASSIGN/Accept Assignment", Logical, 0, 1, 0},
    {0, "EMC_ID1/EMC ID 1", Char, 0, 20, 0},
    {0, "EMC_ID2/EMC ID 2", Char, 0, 20, 0},
    {0, "EMC_ID3/EMC ID 3", Char, 0, 20, 0},
    {0, "REF_UPIN/UPIN", Char, 0, 20, 0},
    {0, "CLIA/Lab CLIA Number", Char, 0, 20, 0},
    {0, "INS_TYPE/Insurance Type", Char, 0, 10, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
    {0, "PICTURE/Picture", Memo, kImageSubtype, 1, 0},
    {0, "PILOT_ID/Palm ID", Numeric, 0, 11, 0},
    {0, "PILOT_STAT/Palm Status", Numeric, 0, 11, 0},
};

// Lookup: 4 fields.
constexpr DictFieldDef kLookupFields[] = {
    {0, "TYPE/Lookup Type", Char, 0, 1, 0},
    {0, "CODE/Lookup Code", Char, 0, 10, 0},
    {0, "DESC1/Description 1", Char, 0, 40, 0},
    {0, "DESC2/Description 2", Char, 0, 40, 0},
};

// MultiUserLocks: 2 fields.
constexpr DictFieldDef kMultiUserLocksFields[] = {
    {0, "ID", Short, 0, 2, 0},
    {0, "DESC", Char, 0, 10, 0},
};

// Each tag pairs an order's name with its key expression, written over the field names before the
// slash in the rows above. NAME orders employees by last name, then first name, regardless of
// case; both are 30-character Char fields joined at full width, so "SMITH" with "ANN" sorts before
// "SMITHE" with "AL", since the space after SMITH sorts before E. APPT_ID and GROUP order by Short
// fields.
constexpr DictTagDef kEmployeeTags[] = {
    {"EMPLOYEE", "EMPLOYEE"},
    {"NAME", "UPPER(LASTNAME+FIRSTNAME)"},
    {"APPT_ID", "APPT_ID"},
    {"GROUP", "GROUP"},
};

// The provider code is padded with ten spaces and cut back to ten characters, so it fills exactly
// ten places and the insurance code starts at the same offset in every key, even when PROV_CODE is
// shorter; for example "DR" becomes "DR" plus eight spaces. A seek on KEY has to build its value
// the same way: file ID, then the provider code fixed to ten characters, then the insurance code.
constexpr DictTagDef kInsuranceIDTags[] = {
    {"KEY", "FILE_ID + SUBSTR(PROV_CODE+SPACE(10),1,10) + INS_CODE"},
};

// STR(ITEM,3) writes the item number right-aligned in three characters, so within one FILE the key
// sorts by number: item 7 gives "  7", which sorts before " 12", where the bare digits "7" and
// "12" would sort the other way. Three matches the width of ITEM in its row above.
constexpr DictTagDef kCustomFieldsTags[] = {
    {"ITEM", "FILE+STR(ITEM,3)"},
};

// SUBSTR(x+SPACE(n),1,n) fixes a part to exactly n characters, as in the InsuranceID key. TYPE is
// one character but takes two places in TYPE1 and TYPE2, while the TYPE tag joins it unpadded to
// CODE. TYPE1 and TYPE2 list one contact type by the first ten letters of last name or company,
// upper-cased so case does not split them. Unlike the Employee NAME order, this NAME key is only
// fifteen characters: last names that agree in their first ten letters are told apart only by the
// first five letters of the first name.
constexpr DictTagDef kContactTags[] = {
    {"CODE", "CODE"},
    {"ZIP", "ZIP"},
    {"TYPE", "TYPE + CODE"},
    {"TYPE1", "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(LASTNAME,1,10))"},
    {"TYPE2", "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(COMPANY,1,10))"},
    {"COMPANY", "UPPER(SUBSTR(COMPANY,1,10))"},
    {"NAME", "UPPER(SUBSTR(LASTNAME+SPACE(10),1,10))+UPPER(SUBSTR(FIRSTNAME+SPACE(5),1,5))"},
    {"SS", "SS"},
    {"SCHOOL", "SCHOOL"},
};

// Rows of every lookup type share this table, so each key starts with TYPE padded to two
// characters, which keeps one type's rows together. KEY finds a code within a type; DESC orders a
// type by the first ten letters of DESC1, regardless of case; DESC2 does the same with DESC2 and
// then appends CODE, so rows whose descriptions agree in those ten letters fall into code order.
constexpr DictTagDef kLookupTags[] = {
    {"KEY", "SUBSTR(TYPE+SPACE(2),1,2) + CODE"},
    {"DESC", "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(DESC1,1,10))"},
    {"DESC2", "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(DESC2,1,10))+CODE"},
};

// clang-format on

}  // namespace

// Returns spans over the constant arrays above; these have static storage and live for the whole
// program, so a caller may keep the spans as long as it likes. Each span's length comes from its
// array, so adding or removing a row needs no count kept by hand.
TableDefs PracticeTableDefs(int table) {
    switch (table) {
        case TableNo::Firm:
            // The practice record gets no orders: its tag span is empty, so nothing can be sought
            // or ordered by a tag on this table.
            return {kFirmFields, {}};
        case TableNo::Employee:
            // Employee, InsuranceID, CustomFields, Contact and Lookup pair their field rows with
            // the tag arrays above. A new table in this group needs its own case here as well as
            // its arrays, or it falls to default and has no definition.
            return {kEmployeeFields, kEmployeeTags};
        case TableNo::InsuranceID:
            return {kInsuranceIDFields, kInsuranceIDTags};
        case TableNo::CustomFields:
            return {kCustomFieldsFields, kCustomFieldsTags};
        case TableNo::Contact:
            return {kContactFields, kContactTags};
        case TableNo::Lookup:
            return {kLookupFields, kLookupTags};
        case TableNo::MultiUserLocks:
            // The lock rows, like the practice record, have fields and an empty tag span.
            return {kMultiUserLocksFields, {}};
        // Any table number not handled above, including those of the patient and billing groups,
        // gets empty fields and tags.
        default:
            return {};
    }
}

}  // namespace tolvenix::dictionary_detail
