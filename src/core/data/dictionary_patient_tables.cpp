// The patient tables: patients, appointments, tasks, reminders, memos, images and e-mail.
#include "core/data/dictionary_tables.h"

namespace tolvenix::dictionary_detail {
namespace {

using enum DictFieldType;

// One row per line, in table order.
// clang-format off
// Patient: 149 fields.
constexpr DictFieldDef kPatientFields[] = {
    {0, "CODE/Code", Char, 0, 10, 0},
    {0, "CLIENTTYPE/Guarantor Type", Char, 0, 1, 0},
    {0, "CLIENT/Guarantor Code", Char, 0, 10, 0},
    {0, "FULLNAME/Full Name", Char, 0, 40, 0},
    {0, "FIRSTNAME/First Name", Char, 0, 30, 0},
    {0, "MIDDLE/Middle", Char, 0, 1, 0},
    {0, "LASTNAME/Last Name", Char, 0, 30, 0},
    {0, "ADDRESS1/Address Line 1", Char, 0, 40, 0},
    {0, "ADDRESS2/Address Line 2", Char, 0, 40, 0},
    {0, "CITY/City", Char, 0, 20, 0},
    {0, "STATE/State", Char, 0, 4, 0},
    {0, "ZIP/Zip", Char, 0, 10, 0},
    {0, "REF_TYPE/Referral Type", Char, 0, 1, 0},
    {0, "REF_CODE/Referral Code", Char, 0, 10, 0},
    {0, "REF_ID/Referral ID", Char, 0, 20, 0},
    {0, "PHONE/Phone", Char, 0, 20, 0},
    {0, "PHONE_EXT/Phone Extension", Char, 0, 6, 0},
    {0, "FAX/Fax", Char, 0, 20, 0},
    {0, "PHONE_CELL/Phone - Cell", Char, 0, 20, 0},
    {0, "PHONE_HOME/Phone - Home", Char, 0, 20, 0},
    {0, "PROVIDER/Provider", Char, 0, 10, 0},
    {0, "TYPE1/Type 1", Char, 0, 10, 0},
    {0, "TYPE2/Type 2", Char, 0, 10, 0},
    {0, "EMAIL/E-mail", Char, 0, 60, 0},
    {0, "SEND_MAIL/Recall by mail", Logical, 0, 1, 0},
    {0, "SEND_EMAIL/Recall by e-mail", Logical, 0, 1, 0},
    {0, "USE_CLIENT/Use Client", Logical, 0, 1, 0},
    {0, "SEX/Sex", Char, 0, 1, 0},
    {0, "STATUS/Status", Char, 0, 1, 0},
    {0, "SS/Social Security No.", Char, 0, 20, 0},
    {0, "BIRTHDATE/Birth Date", Date, 0, 1, 0},
    {0, "FIRST_DATE/First Visit", Date, 0, 1, 0},
    {0, "LAST_DATE/Last Visit", Date, 0, 1, 0},
    {0, "CURR_DATE/Current Date", Date, 0, 1, 0},
    {0, "EMPLOYER/Employer", Char, 0, 10, 0},
    {0, "SCHOOL/School", Char, 0, 10, 0},
    {0, "FACILITY/Facility", Char, 0, 10, 0},
    {0, "FULL_TIME/Full Time Student", Logical, 0, 1, 0},
    {0, "LOCATION/Location", Char, 0, 1, 0},
    {0, "RADIOGRPHS/Radiographs", Logical, 0, 1, 0},
    {0, "RADIO_NO/Radiograph Number", Short, 0, 3, 0},
    {0, "ACC_OCCUP/Accident - Work", Logical, 0, 1, 0},
    {0, "ACC_AUTO/Accident - Auto", Logical, 0, 1, 0},
    {0, "ACC_OTHER/Accident - Other", Logical, 0, 1, 0},
    {0, "ACC_DESC1/Accident - Text 1", Char, 0, 30, 0},
    {0, "ACC_DESC2/Accident - Text 2", Char, 0, 30, 0},
    {0, "ACC_DESC3/Accident - Text 3", Char, 0, 30, 0},
    {0, "PROS_INIT/Prosthetic Initial", Logical, 0, 1, 0},
    {0, "PROS_DATE/Prosthetic Date", Date, 0, 1, 0},
    {0, "PROS_REAS/Prosthetic Reason", Char, 0, 30, 0},
    {0, "ORTHO/Ortho", Logical, 0, 1, 0},
    {0, "ORTHO_DATE/Ortho Date", Date, 0, 1, 0},
    {0, "ORTHO_MOS/Ortho Months", Short, 0, 3, 0},
    {0, "FEE_CODE/Fee Schedule", Char, 0, 10, 0},
    {0, "CHARGES/Charges", Numeric, 0, 15, 2},
    {0, "PAYMENTS/Payments", Numeric, 0, 15, 2},
    {0, "BALANCE/Balance", Numeric, 0, 15, 2},
    {0, "BAL_FLAG/Balance Flag", Logical, 0, 1, 0},
    {0, "FAMILY_FEE/Family Charges", Numeric, 0, 15, 2},
    {0, "FAMILY_PAY/Family Payments", Numeric, 0, 15, 2},
    {0, "FAMILY_BAL/Family Balance", Numeric, 0, 15, 2},
    {0, "LAST_PMT/Last Payment", Numeric, 0, 15, 2},
    {0, "LAST_PDATE/Last Payment Date", Date, 0, 1, 0},
    {0, "CONT_AMT/Contract Amount", Numeric, 0, 15, 2},
    {0, "CONT_LDATE/Contract Date", Date, 0, 1, 0},
    {0, "CONT_TYPE/Contract Type", Char, 0, 10, 0},
    {0, "CONT_BAL/Control Balance", Numeric, 0, 15, 2},
    {0, "CONT_PMT/Contract Payment", Numeric, 0, 15, 2},
    {0, "CONT_BILL/Contract Billed", Numeric, 0, 15, 2},
    {0, "BILL_PAT/Bill Patient", Logical, 0, 1, 0},
    {0, "ACCEPT/Accept Assignment", Logical, 0, 1, 0},
    {0, "INS1_BILL/Bill Primary", Logical, 0, 1, 0},
    {0, "INS1_CODE/Primary Code", Char, 0, 10, 0},
    {0, "INS1_NAME/Primary Name", Char, 0, 20, 0},
    {0, "INS1_ID/Primary ID", Char, 0, 20, 0},
    {0, "INS1_GROUP/Primary Group", Char, 0, 20, 0},
    {0, "INS1_GUAR/Primary Guarantor", Char, 0, 10, 0},
    {0, "INS1_GTYPE/Primary Guar. Type", Char, 0, 1, 0},
    {0, "INS1_GREL/Primary Guar. Rel.", Char, 0, 1, 0},
    {0, "INS1_DED/Primary Deductible", Numeric, 0, 15, 2},
    {0, "INS1_DEDPD/Primary Ded. Paid", Numeric, 0, 15, 2},
    {0, "INS1_MED/Primary Medical", Logical, 0, 1, 0},
    {0, "INS1_TYPE/Primary Type", Char, 0, 1, 0},
    {0, "INS1_ASSGN/Primary Assignment", Logical, 0, 1, 0},
    {0, "INS2_BILL/Bill Secondary", Logical, 0, 1, 0},
    {0, "INS2_CODE/Secondary Code", Char, 0, 10, 0},
    {0, "INS2_NAME/Secondary Name", Char, 0, 20, 0},
    {0, "INS2_ID/Secondary ID", Char, 0, 20, 0},
    {0, "INS2_GROUP/Secondary Group", Char, 0, 20, 0},
    {0, "INS2_GUAR/Secondary Guarantor", Char, 0, 10, 0},
    {0, "INS2_GTYPE/Secondary Guar. Type", Char, 0, 1, 0},
    {0, "INS2_GREL/Secondary Guar. Rel.", Char, 0, 1, 0},
    {0, "INS2_DED/Secondary Deductible", Numeric, 0, 15, 2},
    {0, "INS2_DEDPD/Secondary Ded. Paid", Numeric, 0, 15, 2},
    {0, "INS2_MED/Secondary Medical", Logical, 0, 1, 0},
    {0, "INS2_TYPE/Secondary Type", Char, 0, 1, 0},
    {0, "INS2_ASSGN/Secondary Assignment", Logical, 0, 1, 0},
    {0, "INS3_BILL/Bill Tertiary", Logical, 0, 1, 0},
    {0, "INS3_CODE/Tertiary Code", Char, 0, 10, 0},
    {0, "INS3_NAME/Tertiary Name", Char, 0, 20, 0},
    {0, "INS3_ID/Tertiary ID", Char, 0, 20, 0},
    {0, "INS3_GROUP/Tertiary Group", Char, 0, 20, 0},
    {0, "INS3_GUAR/Tertiary Guarantor", Char, 0, 10, 0},
    {0, "INS3_GTYPE/Tertiary Guar. Type", Char, 0, 1, 0},
    {0, "INS3_GREL/Tertiary Guar. Rel.", Char, 0, 1, 0},
    {0, "INS3_DED/Tertiary Deductible", Numeric, 0, 15, 2},
    {0, "INS3_DEDPD/Tertiary Ded. Paid", Numeric, 0, 15, 2},
    {0, "INS3_MED/Tertiary Medical", Logical, 0, 1, 0},
    {0, "INS3_TYPE/Tertiary Type", Char, 0, 1, 0},
    {0, "INS3_ASSGN/Tertiary Assignment", Logical, 0, 1, 0},
    {0, "SIG_INFO/Release Authorized", Logical, 0, 1, 0},
    {0, "SIG_ASSIGN/Accept Assignement", Logical, 0, 1, 0},
    {0, "ASSIGNDATE/Signature Date 1", Date, 0, 1, 0},
    {0, "INFO_DATE/Signature Date 2", Date, 0, 1, 0},
    {0, "ATTY_CODE/Attorney Code", Char, 0, 10, 0},
    {0, "CP_PREV/Co-pay Preventative", Numeric, 0, 10, 3},
    {0, "CP_BASIC/Co-pay Basic", Numeric, 0, 10, 3},
    {0, "CP_MAJOR/Co-pay Major", Numeric, 0, 10, 3},
    {0, "CP_ORTHO/Co-pay Ortho", Numeric, 0, 10, 3},
    {0, "CP_OTHER/Co-pay Other", Numeric, 0, 10, 3},
    {0, "CP_PATIENT/Co-pay Patient", Logical, 0, 1, 0},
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
    {0, "CHART_PERM/Chart - Adult", Memo, 0, 1, 0},
    {0, "CHART_PRIM/Chart - Primary", Memo, 0, 1, 0},
    {0, "SHOW_PRIM/Chart - Show Primary", Logical, 0, 1, 0},
    {0, "CHART/Chart", Memo, kImageSubtype, 1, 0},
    {0, "PERIO/Periodontal Chart", Memo, kImageSubtype, 1, 0},
    {0, "COPAY/Co-Pay Per Visit", Numeric, 0, 15, 2},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
    {0, "PICTURE/Picture", Memo, kImageSubtype, 1, 0},
};

// Appt: 36 fields.
constexpr DictFieldDef kApptFields[] = {
    {0, "EMPLOYEE/Employee Code", Char, 0, 10, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "TIME/Time", Short, 0, 1, 0},
    {0, "LENGTH/Length", Short, 0, 1, 0},
    {0, "DESC/Description", Char, 0, 40, 0},
    {0, "CLIENTTYPE/Guarantor Type", Char, 0, 1, 0},
    {0, "CLIENT/Guarantor Code", Char, 0, 10, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "PROCEDURE/Procedure", Char, 0, 10, 0},
    {0, "COLOR/Color", Numeric, 0, 11, 0},
    {0, "STATUS/Status", Short, 0, 1, 0},
    {0, "LOCATION/Location", Char, 0, 20, 0},
    {0, "NEW_PAT/New Patient", Logical, 0, 1, 0},
    {0, "MISSED/Missed", Logical, 0, 1, 0},
    {0, "CANCEL/Cancelled", Logical, 0, 1, 0},
    {0, "ALARM/Alarm", Logical, 0, 1, 0},
    {0, "ALARM_LEAD/Alarm Lead Time", Short, 0, 1, 0},
    {0, "ALARM_UNIT/Alarm Unit", Short, 0, 1, 0},
    {0, "REPEAT/Repeat Appointment", Short, 0, 1, 0},
    {0, "END_DATE/Repeat Ending Date", Date, 0, 1, 0},
    {0, "FREQUENCY/Repeat Frequency", Short, 0, 1, 0},
    {0, "REPEAT_ON/Repeat On", Short, 0, 1, 0},
    {0, "DAY_OF_WK/Repeat Day", Char, 0, 7, 0},
    {0, "EXCEPTIONS/Repeat Exceptions", Memo, 0, 1, 0},
    {0, "HOLIDAY/Holiday", Char, 0, 1, 0},
    {0, "MASTER/Master", Numeric, 0, 11, 0},
    {0, "ITEM/Item", Short, 0, 4, 0},
    {0, "BASE_ITEM/Base Item", Short, 0, 4, 0},
    {0, "OFFSET/Offset", Numeric, 0, 6, 0},
    {0, "FLAG1/Flag 1", Short, 0, 2, 0},
    {0, "FLAG2/Flag 2", Short, 0, 2, 0},
    {0, "FLAG3/Flag 3", Short, 0, 2, 0},
    {0, "FLAG4/Flag 4", Short, 0, 2, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
    {0, "PILOT_ID/Palm ID", Numeric, 0, 11, 0},
    {0, "PILOT_STAT/Palm Status", Numeric, 0, 11, 0},
};

// ScheduleLock: 3 fields.
constexpr DictFieldDef kScheduleLockFields[] = {
    {0, "REPEAT", Short, 0, 1, 0},
    {0, "EMPLOYEE", Char, 0, 10, 0},
    {0, "DATE", Date, 0, 1, 0},
};

// Task: 23 fields.
constexpr DictFieldDef kTaskFields[] = {
    {0, "TASK/Task Description", Char, 0, 40, 0},
    {0, "CLIENTTYPE/Guarantor Type", Char, 0, 1, 0},
    {0, "CLIENT/Guarantor Code", Char, 0, 10, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "EMPLOYEE/Employee Code", Char, 0, 10, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "PRIORITY/Priority", Char, 0, 10, 0},
    {0, "PRT_KEY/Priority Key", Char, 0, 1, 0},
    {0, "DONE/Task Completed", Char, 0, 1, 0},
    {0, "MASTER/Master", Numeric, 0, 11, 0},
    {0, "ITEM/Item", Short, 0, 4, 0},
    {0, "BASE_ITEM/Base Item", Short, 0, 4, 0},
    {0, "OFFSET/Offset", Numeric, 0, 6, 0},
    {0, "REMINDER/Reminder", Char, 0, 1, 0},
    {0, "REMIND_DAY/Reminder Days", Numeric, 0, 6, 0},
    {0, "REMIND_DAT/Reminder Date", Date, 0, 1, 0},
    {0, "FLAG1/Flag 1", Short, 0, 2, 0},
    {0, "FLAG2/Flag 2", Short, 0, 2, 0},
    {0, "FLAG3/Flag 3", Short, 0, 2, 0},
    {0, "FLAG4/Flag 4", Short, 0, 2, 0},
    {0, "PILOT_ID/Palm ID", Numeric, 0, 11, 0},
    {0, "PILOT_STAT/Palm Status", Numeric, 0, 11, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// Recall: 10 fields.
constexpr DictFieldDef kRecallFields[] = {
    {0, "DESC/Recall Description", Char, 0, 40, 0},
    {0, "CLIENTTYPE/Guarantor Type", Char, 0, 1, 0},
    {0, "RCL_TYPE/Recall Type", Char, 0, 1, 0},
    {0, "ALERT/Alert", Logical, 0, 1, 0},
    {0, "CLIENT/Guarantor Code", Char, 0, 10, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "EMPLOYEE/Employee Code", Char, 0, 10, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "PROCEDURE/Procedure Code", Char, 0, 10, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// PilotMemos: 13 fields.
constexpr DictFieldDef kPilotMemosFields[] = {
    {0, "TYPE", Short, 0, 1, 0},
    {0, "CATEGORY", Char, 0, 15, 0},
    {0, "EMPLOYEE", Char, 0, 10, 0},
    {0, "DESC", Char, 0, 100, 0},
    {0, "DATE", Date, 0, 1, 0},
    {0, "CLIENTTYPE", Char, 0, 1, 0},
    {0, "CLIENT", Char, 0, 10, 0},
    {0, "PATIENT", Char, 0, 10, 0},
    {0, "STAT_CODE", Short, 0, 1, 0},
    {0, "STAT_DESC", Char, 0, 100, 0},
    {0, "NOTES", Memo, 0, 1, 0},
    {0, "PILOT_ID", Numeric, 0, 11, 0},
    {0, "PILOT_STAT", Numeric, 0, 11, 0},
};

// Images: 6 fields.
constexpr DictFieldDef kImagesFields[] = {
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "CATEGORY/Category", Char, 0, 10, 0},
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "SEQUENCE/Sequence", Numeric, 0, 11, 0},
    {0, "PICTURE/Picture", Memo, kImageSubtype, 1, 0},
    {0, "NOTES/Notes", Memo, 0, 1, 0},
};

// Mail: 6 fields.
constexpr DictFieldDef kMailFields[] = {
    {0, "DATE/Date", Date, 0, 1, 0},
    {0, "MAIL_DATE/Mail Date", Date, 0, 1, 0},
    {0, "ADDRESS/Address", Char, 0, 40, 0},
    {0, "PATIENT/Patient Code", Char, 0, 10, 0},
    {0, "NAME/Name", Char, 0, 20, 0},
    {0, "MESSAGE/Message", Memo, 0, 1, 0},
};

// Patient tags in creation order. ZIP and REFERRAL each occur twice. TableTags returns all 20, but
// EffectiveTableTags keeps the later of each, so the index ends with REFERRAL keyed on
// REF_TYPE+REF_CODE rather than REF_CODE alone. The shared Patient component opens on CODE with
// the filter CODE <> '0'. BIRTHDATE keys through DTOS, an eight-character year-month-day text, so
// it sorts in date order. ADDRESS takes the first 20 characters of ADDRESS1, upper-cased.
constexpr DictTagDef kPatientTags[] = {
    {"CODE", "CODE"},
    {"ZIP", "ZIP"},
    {"SS", "SS"},
    {"CLIENT", "CLIENT"},
    {"ZIP", "ZIP"},
    {"REFERRAL", "REF_CODE"},
    {"NAME", "UPPER(SUBSTR(LASTNAME+SPACE(10),1,10))+UPPER(SUBSTR(FIRSTNAME+SPACE(5),1,5))"},
    {"PROVIDER", "PROVIDER"},
    {"INSURANCE1", "INS1_CODE"},
    {"INSURANCE2", "INS2_CODE"},
    {"INSURANCE3", "INS3_CODE"},
    {"ATTORNEY", "ATTY_CODE"},
    {"REFERRAL", "REF_TYPE+REF_CODE"},
    {"SCHOOL", "SCHOOL"},
    {"EMPLOYER", "EMPLOYER"},
    {"FACILITY", "FACILITY"},
    {"BALANCE", "BAL_FLAG"},
    {"BIRTHDATE", "DTOS(BIRTHDATE)"},
    {"PHONE", "PHONE_HOME"},
    {"ADDRESS", "UPPER(SUBSTR(ADDRESS1,1,20))"},
};

// MASTER, the tag the shared Appt component opens on, begins with STR(REPEAT), which groups rows
// of one REPEAT value. The employee, the date as DTOS and the time as a 4-character right-aligned
// number follow. TIME 930 keys as " 930" and 1400 as "1400", and the leading blank sorts before
// the digit, so 930 comes first. CLIENT and PATIENT also end with date and time, while EMPLOYEE
// stops at the date.
constexpr DictTagDef kApptTags[] = {
    {"MASTER", "STR(REPEAT)+EMPLOYEE+DTOS(DATE)+STR(TIME,4)"},
    {"EMPLOYEE", "EMPLOYEE+DTOS(DATE)"},
    {"CLIENT", "CLIENT+DTOS(DATE)+STR(TIME,4)"},
    {"PATIENT", "PATIENT+DTOS(DATE)+STR(TIME,4)"},
    {"PROCEDURE", "PROCEDURE"},
};

// KEY joins the same three expressions that begin the Appt MASTER key,
// STR(REPEAT)+EMPLOYEE+DTOS(DATE), so a lock key has the form of the front of an appointment's
// MASTER key. The shared ScheduleLock component opens on KEY.
constexpr DictTagDef kScheduleLockTags[] = {
    {"KEY", "STR(REPEAT)+EMPLOYEE+DTOS(DATE)"},
};

// The DONE- tags lead with the one-character DONE field, so rows of one DONE value come together
// before the client, patient, date or employee that follows. Each date-bearing key except REMINDER
// ends with PRT_KEY, ordering the tasks of one date by that one character. CLIENT puts CLIENTTYPE
// before CLIENT, which DONE-CLNT does not. The shared Task component opens on DATE with the filter
// PILOT_STAT <> 2.
constexpr DictTagDef kTaskTags[] = {
    {"DONE-CLNT", "DONE+CLIENT+DTOS(DATE)+PRT_KEY"},
    {"DONE-ANML", "DONE+PATIENT+DTOS(DATE)+PRT_KEY"},
    {"DONE-DATE", "DONE+DTOS(DATE)+PRT_KEY"},
    {"DONE-EMP", "DONE+EMPLOYEE+DTOS(DATE)+PRT_KEY"},
    {"DATE", "DTOS(DATE)+PRT_KEY"},
    {"EMPLOYEE", "EMPLOYEE+DTOS(DATE)+PRT_KEY"},
    {"CLIENT", "CLIENTTYPE+CLIENT+DTOS(DATE)+PRT_KEY"},
    {"PATIENT", "PATIENT+DTOS(DATE)+PRT_KEY"},
    {"REMINDER", "EMPLOYEE+REMINDER+DTOS(DATE)"},
};

// DATE orders by date, then by guarantor code, and the shared Recall component opens on it without
// a filter. CLIENT puts the one-character CLIENTTYPE first, so equal codes of different types fall
// into separate runs before the date. PROCEDURE and EMPLOYEE each key on one field alone.
constexpr DictTagDef kRecallTags[] = {
    {"DATE", "DTOS(DATE)+CLIENT"},
    {"CLIENT", "CLIENTTYPE+CLIENT+DTOS(DATE)"},
    {"PATIENT", "PATIENT+DTOS(DATE)"},
    {"PROCEDURE", "PROCEDURE"},
    {"EMPLOYEE", "EMPLOYEE"},
};

// UPPER(CATEGORY) makes categories that differ only in letter case share a key part: "Lab" and
// "LAB" both key as "LAB" followed by the field's blanks. KEY, the tag the shared component opens
// on, puts the employee in front and the date after. TYPE keys on the numeric field alone.
constexpr DictTagDef kPilotMemosTags[] = {
    {"KEY", "EMPLOYEE+UPPER(CATEGORY)+DTOS(DATE)"},
    {"CATEGORY", "UPPER(CATEGORY)+DTOS(DATE)"},
    {"TYPE", "TYPE"},
};

// SUBSTR(PATIENT+SPACE(10),1,10) fixes the patient part at 10 characters, and STR(SEQUENCE,10)
// right-aligns the sequence in 10 more. Patient "P1" with sequence 3 keys as "P1" and 8 blanks,
// then 9 blanks and "3", so each patient's images come in sequence order. The blanks around "+"
// are kept as written. The shared Images component opens without an index.
constexpr DictTagDef kImagesTags[] = {
    {"KEY", "SUBSTR(PATIENT+SPACE(10),1,10) + STR(SEQUENCE,10)"},
};

// Orders by MAIL_DATE, then DATE, then NAME, each date as the eight characters DTOS gives, so the
// dates compare as text in date order. The shared Mail component opens without an index, so this
// tag orders only a cursor that sets it.
constexpr DictTagDef kMailTags[] = {
    {"DATE", "DTOS(MAIL_DATE) + DTOS(DATE) + NAME"},
};

// clang-format on

}  // namespace

// Field rows and tags of the patient group: tables 4, 7, 8, 9, 17, 18, 21 and 24. DefsOf asks this
// group after the practice group and before the billing group.
TableDefs PatientTableDefs(int table) {
    switch (table) {
        case TableNo::Patient:
            // The NAME tag takes the first 10 characters of LASTNAME padded with blanks, then the
            // first 5 of FIRSTNAME, both upper-cased. "Smith" and "Anne" give "SMITH     ANNE ",
            // 15 characters. Last names that agree in their first 10 characters share that part of
            // the key.
            return {kPatientFields, kPatientTags};
        case TableNo::Appt:
            // Appt rows carry PILOT_STAT, which the shared component's filter PILOT_STAT <> 2
            // reads, and an EXCEPTIONS memo beside NOTES.
            return {kApptFields, kApptTags};
        case TableNo::ScheduleLock:
            // The lock rows have no "/" descriptions, so the field pickers get each name as its
            // own description.
            return {kScheduleLockFields, kScheduleLockTags};
        case TableNo::Task:
            return {kTaskFields, kTaskTags};
        case TableNo::Recall:
            return {kRecallFields, kRecallTags};
        case TableNo::PilotMemos:
            // The memo rows have no descriptions either, so name and description are the same text
            // in the FieldNameStore.
            return {kPilotMemosFields, kPilotMemosTags};
        case TableNo::Images:
            // PICTURE carries kImageSubtype, so the field list types it "Image" while NOTES stays
            // "Memo".
            return {kImagesFields, kImagesTags};
        case TableNo::Mail:
            return {kMailFields, kMailTags};
        // Empty fields send DefsOf on to the billing group. A table answering with rows here would
        // never reach that group.
        default:
            return {};
    }
}

}  // namespace tolvenix::dictionary_detail
