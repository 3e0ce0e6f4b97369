#pragma once

class QWidget;
class TCommandSet;
class TDataAcc;

// The configuration's pages over the lookup lists of the current profile. Each edits its shared
// datasets in place through the dataset commands of its family.
namespace ConfigPages {

// "Ceritfication Setup": certifications (`Certification`).
QWidget *certifications(TDataAcc &data, TCommandSet &commands);
// "Invoice Types": docket types (`ClientType`).
QWidget *invoiceTypes(TDataAcc &data, TCommandSet &commands);
// "Disbursements": categories (`DCategories`) and their presets (`DForCats`).
QWidget *disbursements(TDataAcc &data, TCommandSet &commands);
// "Time Types": categories (`WCategories`) and their time types (`WorkType`).
QWidget *timeTypes(TDataAcc &data, TCommandSet &commands);

} // namespace ConfigPages
