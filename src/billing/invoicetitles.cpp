/*
 * Holds the fifteen invoice title rows and the letterhead switch, reading and writing them through
 * Settings with one Titles key and one Values key per row, plus the letterhead key. A fresh table
 * numbers its rows, and load then overwrites each label and title with what the settings return.
 * memoName maps a row number to the template memo that prints it, and equality compares the switch
 * and every row field by field.
 */
#include "invoicetitles.h"

#include "core/settings.h"

#include <array>

namespace {

// Row n's memo object: TH/TF head and foot the time table, DH/DF the disbursement table.
const std::array<const char *, TInvoiceTitles::Count> memoNames = {
    "TH_EntryDate",  "TH_WorkType",  "TH_Time",      "TH_HourlyCost", "TH_Costs",
    "TF_TotalHours", "TF_TotalCost", "DH_EntryDate", "DH_Type",       "DH_Cost",
    "DH_GST",        "DH_Qty",       "DH_Totals",    "DF_TotalGST",   "DF_TotalCost"};

} // namespace

TInvoiceTitles::TInvoiceTitles()
{
    // Rows are appended in order, so rows[n - 1] holds row n; load and save index by that rule.
    for (int n = 1; n <= Count; ++n)
        rows.append({QString::number(n), QString::number(n)});
}

TInvoiceTitles TInvoiceTitles::load()
{
    const Settings settings;
    TInvoiceTitles titles;
    for (int n = 1; n <= Count; ++n) {
        titles.rows[n - 1].line = settings.read(keys::Docket::Titles(n));
        titles.rows[n - 1].title = settings.read(keys::Docket::Values(n));
    }
    titles.useLetterHead = settings.read(keys::Docket::UseLetterHead);
    return titles;
}

void TInvoiceTitles::save() const
{
    Settings settings;
    // Also bounded by rows.size(), because rows is public and may hold fewer than Count entries;
    // rows past Count are never written.
    for (int n = 1; n <= Count && n <= rows.size(); ++n) {
        settings.write(keys::Docket::Titles(n), rows[n - 1].line);
        settings.write(keys::Docket::Values(n), rows[n - 1].title);
    }
    settings.write(keys::Docket::UseLetterHead, useLetterHead);
}

QString TInvoiceTitles::memoName(int n)
{
    // Numbers outside 1..Count, including 0, give an empty name instead of reading past the array.
    if (n < 1 || n > Count)
        return {};
    return QString::fromLatin1(memoNames[size_t(n - 1)]);
}

bool TInvoiceTitles::operator==(const TInvoiceTitles &other) const
{
    // Tables with different row counts are unequal without comparing any row.
    if (useLetterHead != other.useLetterHead || rows.size() != other.rows.size())
        return false;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].line != other.rows[i].line || rows[i].title != other.rows[i].title)
            return false;
    return true;
}
