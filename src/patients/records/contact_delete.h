/*
 * Declares the refusal messages a contact delete check can give, one per kind of reference, and
 * DeleteContact, which returns the first one that applies.
 */
#pragma once

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Given when a patient's CLIENT holds the contact's code.
inline const QString kContactIsPatientGuarantorMessage = QStringLiteral(
    "This record has already been assigned as a patient guarantor and cannot be deteted.");
// Shared by the INSURANCE1 to INSURANCE3 references of patients, bills and estimates.
inline const QString kContactIsPatientInsuranceMessage = QStringLiteral(
    "This record has already been assigned as a patient insurance and cannot be deleted.");
// Shared by the FACILITY references of patients, bills and estimates.
inline const QString kContactIsPatientFacilityMessage = QStringLiteral(
    "This record has already been assigned as a patient facility and cannot be deteted.");
// Given for a patient's EMPLOYER.
inline const QString kContactIsPatientEmployerMessage = QStringLiteral(
    "This record has already been assigned as a patient employer and cannot be deteted.");
// Given for a patient's ATTORNEY.
inline const QString kContactIsPatientAttorneyMessage = QStringLiteral(
    "This record has already been assigned as a patient attorney and cannot be deteted.");
// Given for a patient's SCHOOL.
inline const QString kContactIsPatientSchoolMessage = QStringLiteral(
    "This record has already been assigned as a patient school and cannot be deteted.");
// Given for another contact's SCHOOL.
inline const QString kContactIsGuarantorSchoolMessage = QStringLiteral(
    "This record has already been assigned as a guarantor school and cannot be deteted.");
// Given for a patient's REFERRAL under each of the three kinds searched: blank, "D" and "O".
inline const QString kContactIsPatientReferralMessage = QStringLiteral(
    "This record has already been assigned as a patient referral and cannot be deleted.");
// References the address book also keeps from being left dangling.
inline const QString kContactIsInsuredGuarantorMessage = QStringLiteral(
    "This record has already been assigned as an insured guarantor and cannot be deleted.");
// Given for a bill whose CLIENT is the code with CLIENTTYPE "G".
inline const QString kContactIsBillingGuarantorMessage = QStringLiteral(
    "This record has already been assigned as a billing guarantor and cannot be deleted.");
// Given for an estimate whose CLIENT is the code with CLIENTTYPE "G".
inline const QString kContactIsEstimateGuarantorMessage = QStringLiteral(
    "This record has already been assigned as an estimate guarantor and cannot be deleted.");
// Given for a transaction row keyed by the code as a "G" party.
inline const QString kContactIsTransactionGuarantorMessage = QStringLiteral(
    "This record has already been assigned as a transaction guarantor and cannot be deleted.");
// Given for a reminder row keyed by the code as a "G" party.
inline const QString kContactIsReminderGuarantorMessage = QStringLiteral(
    "This record has already been assigned as a reminder guarantor and cannot be deleted.");
// Given for a task row keyed by the code as a "G" party.
inline const QString kContactIsTaskGuarantorMessage = QStringLiteral(
    "This record has already been assigned as a task guarantor and cannot be deleted.");
// Given when another contact's EMPLOYER holds the code.
inline const QString kContactIsContactEmployerMessage = QStringLiteral(
    "This record has already been assigned as a contact employer and cannot be deleted.");
// Given when an InsuranceID row's INS_CODE holds the code.
inline const QString kContactIsProviderInsuranceMessage = QStringLiteral(
    "This record has already been assigned as a provider insurance and cannot be deleted.");

// Whether the contact `contacts` is on may be deleted: nothing a patient, bill, estimate, line,
// reminder, task, other contact or provider ID row holds refers to its code. Deletes nothing;
// the first reference found gives its message.
RuleOutcome DeleteContact(TFileForm& files, db::Cursor& contacts);

}  // namespace tolvenix
