#pragma once
// The chart elements are long flat lists of attributes. Each chart element
// class describes its attributes once, in writing order, as a table of
// (name, field, resource kind); writing, reading, renaming on merge and the
// check of resource ids all walk that table, so an attribute cannot be
// written under one name and read under another.
//
// Chart elements write every attribute every time, defaults included: a
// chart is rebuilt from what the file says, and a reader must not have to
// know what a writer thought the default was.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>

#include "document/ZelObject.h"

class ZelDoc;

// What kind of shared resource an attribute's text names, if any.
enum class ZelResourceKind : uint8_t { None = 0, Font = 1, Line = 2, Color = 3 };

// Called with every resource id an element names (empty ids, meaning
// "none", are left out).
using ZelResourceVisitor = std::function<void(ZelResourceKind, const CString&)>;

template <class T> struct ZelChartAttr {
    const char16_t* name;
    // Flags are written as "1" and "0".
    std::variant<int T::*, bool T::*, CString T::*> field;
    ZelResourceKind resource = ZelResourceKind::None;
    // What an absent attribute reads as, for integers and flags; texts read
    // as empty.
    int absent = 0;
};

template <class T> using ZelChartAttrs = std::span<const ZelChartAttr<T>>;

namespace zelchart_detail {
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;
} // namespace zelchart_detail

template <class T>
void WriteChartAttrs(const CXmlNodeWrapper& node, const T& object, ZelChartAttrs<T> attrs) {
    for (const ZelChartAttr<T>& attr : attrs)
        std::visit(zelchart_detail::Overload{
                       [&](int T::*m) { node.SetAttributeInt(attr.name, object.*m); },
                       [&](bool T::*m) { node.SetAttributeInt(attr.name, object.*m ? 1 : 0); },
                       [&](CString T::*m) { node.SetAttributeText(attr.name, object.*m); },
                   },
                   attr.field);
}

// An empty handle (an absent element) reads every attribute as absent.
template <class T> void ReadChartAttrs(const CXmlNodeWrapper& node, T& object, ZelChartAttrs<T> attrs) {
    for (const ZelChartAttr<T>& attr : attrs)
        std::visit(zelchart_detail::Overload{
                       [&](int T::*m) { object.*m = node.GetAttributeInt(attr.name, attr.absent); },
                       [&](bool T::*m) { object.*m = node.GetAttributeBool(attr.name, attr.absent != 0); },
                       [&](CString T::*m) { object.*m = node.GetAttributeText(attr.name); },
                   },
                   attr.field);
}

// Calls `apply` with every resource id field of the table.
template <class T, class Object, class Apply>
void ForEachChartResource(Object& object, ZelChartAttrs<T> attrs, Apply apply) {
    for (const ZelChartAttr<T>& attr : attrs)
        if (attr.resource != ZelResourceKind::None)
            if (const auto* text = std::get_if<CString T::*>(&attr.field))
                apply(attr.resource, object.**text);
}

// An empty id stays empty: it means "none" (a rebuilt part keeps its own
// default), and "n_" would name a resource no document has.
inline void PrefixChartId(int n, CString& id) {
    if (!id.IsEmpty())
        id = PrefixedId(n, id);
}

template <class T> void PrefixChartAttrs(T& object, ZelChartAttrs<T> attrs, int n) {
    ForEachChartResource<T>(object, attrs, [n](ZelResourceKind, CString& id) { PrefixChartId(n, id); });
}

inline void VisitChartId(const ZelResourceVisitor& visit, ZelResourceKind kind, const CString& id) {
    if (!id.IsEmpty())
        visit(kind, id);
}

template <class T>
void VisitChartAttrs(const T& object, ZelChartAttrs<T> attrs, const ZelResourceVisitor& visit) {
    ForEachChartResource<T>(object, attrs,
                            [&](ZelResourceKind kind, const CString& id) { VisitChartId(visit, kind, id); });
}

// The shape every part of a chart shares: one element of attributes under
// the Chart element, described by T::Attributes(). The part keeps the
// document it belongs to (not owned), through which a rebuild of the live
// part will look its resources up.
template <class T> class ZelChartPart : public ZelObject {
public:
    // Appends the part's element to the chart element.
    void WriteXml(const CXmlNodeWrapper& chartNode) const override {
        WriteChartAttrs<T>(chartNode.InsertNode(m_element), Self(), T::Attributes());
    }
    void PrefixIds(int n) override { PrefixChartAttrs<T>(static_cast<T&>(*this), T::Attributes(), n); }
    void VisitResources(const ZelResourceVisitor& visit) const {
        VisitChartAttrs<T>(Self(), T::Attributes(), visit);
    }
    const char16_t* GetElementName() const { return m_element; }

    ZelDoc* doc = nullptr;

protected:
    ZelChartPart(const char* className, const char16_t* element)
        : ZelObject(CString(className)), m_element(element) {}

    // From the part's own element, or from an empty handle with every value
    // absent.
    template <class Part = T>
    static std::unique_ptr<Part> ReadPart(const CXmlNodeWrapper& node, ZelDoc* doc) {
        auto part = std::make_unique<Part>();
        part->doc = doc;
        ReadChartAttrs<T>(node, *part, T::Attributes());
        return part;
    }
    // From the first child of the chart element that has the part's element
    // name; a chart without one gets a part with every value absent.
    template <class Part = T>
    static std::unique_ptr<Part> ReadFirstChild(const CXmlNodeWrapper& chartNode, const char16_t* element,
                                                ZelDoc* doc) {
        return ReadPart<Part>(chartNode.SelectSingleNode(element), doc);
    }

private:
    const T& Self() const { return static_cast<const T&>(*this); }
    const char16_t* m_element;
};
