/*
 * Lists a template's bands in document order and finds objects, bands and variables by name,
 * ignoring case. Band and object lookups rebuild the band list on every call. The pointers
 * returned point into the template's vectors and optionals, so they last only while those are not
 * reshaped.
 */
#include "reporttemplate.h"

namespace report {
namespace {

// Declared ahead because the two overloads call each other: a detail band holds nested sections,
// and each section holds bands.
void collect(BandDef &band, std::vector<BandDef *> &out);

// A section's bands come in this order: header, empty, group headers outermost first, detail,
// group footers innermost first, then footer.
void collect(DataSection &section, std::vector<BandDef *> &out)
{
    for (auto *band : {&section.header, &section.empty})
        if (*band)
            collect(**band, out);
    for (GroupDef &g : section.groups)
        if (g.header)
            collect(*g.header, out);
    collect(section.detail, out);
    // Walks in reverse so that footers close the innermost group first, mirroring the headers
    // above.
    for (auto it = section.groups.rbegin(); it != section.groups.rend(); ++it)
        if (it->footer)
            collect(*it->footer, out);
    if (section.footer)
        collect(*section.footer, out);
}

void collect(BandDef &band, std::vector<BandDef *> &out)
{
    // The band comes before its children, so a detail band precedes the sections nested in it.
    out.push_back(&band);
    for (DataSection &child : band.children)
        collect(child, out);
}

} // namespace

std::vector<BandDef *> ReportTemplate::bands()
{
    std::vector<BandDef *> out;
    // Page-level bands come first, then the body in its order, then summary, noData and page
    // footer.
    for (auto *band : {&overlay, &title, &pageHeader})
        if (*band)
            collect(**band, out);
    for (BodyItem &item : body) {
        if (item.band)
            collect(*item.band, out);
        if (item.data)
            collect(*item.data, out);
    }
    for (auto *band : {&summary, &noData, &pageFooter})
        if (*band)
            collect(**band, out);
    return out;
}

ObjectDef *ReportTemplate::findObject(const QString &name)
{
    // An empty name matches nothing, so unnamed objects (empty name) are never returned.
    if (name.isEmpty())
        return nullptr;
    for (BandDef *band : bands())
        for (ObjectDef &o : band->objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

BandDef *ReportTemplate::findBand(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (BandDef *band : bands())
        if (band->name.compare(name, Qt::CaseInsensitive) == 0)
            return band;
    return nullptr;
}

const VariableDef *ReportTemplate::findVariable(const QString &name) const
{
    for (const VariableDef &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

} // namespace report
