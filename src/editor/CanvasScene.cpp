/*
 * Compares two snapshots of the canvas and gives one rectangle covering their differences. A
 * change that no rectangle bounds ends the comparison early without a value. Otherwise the
 * rectangle grows by the reach of added, removed and altered annotations, then of those the
 * overlay states concern. Old places are measured in the old document and new ones in the current,
 * so a moved shape covers both.
 */
#include "editor/CanvasScene.h"

#include "document/Geometry.h"

#include <QSet>

namespace {

bool same(const std::optional<Annotation> &a, const std::optional<Annotation> &b)
{
    // Presence is compared first, so *b is read only when both hold a value.
    return a.has_value() == b.has_value() && (!a || a->sameAs(*b));
}

// The ids of a list without those missing from `kept`, in order.
QList<QUuid> idsAlsoIn(const QList<Annotation> &list, const QSet<QUuid> &kept)
{
    QList<QUuid> ids;
    for (const Annotation &a : list) {
        if (kept.contains(a.id))
            ids.append(a.id);
    }
    return ids;
}

QSet<QUuid> idsOf(const QList<Annotation> &list)
{
    QSet<QUuid> ids;
    for (const Annotation &a : list)
        ids.insert(a.id);
    return ids;
}

} // namespace

QRectF CanvasScene::reach(const Annotation &a, qreal pixelScale, qreal pointScale)
{
    // With line width 4, font size 20, pixelScale 2 and pointScale 0.5 the margin is 16 + 20 + 64
    // + 8 = 108.
    return Geometry::grown(a.bounds(), 4 * a.lineWidth + a.fontSize + 32 * pixelScale + 16 * pointScale);
}

std::optional<QRectF> CanvasScene::changedSince(const CanvasScene &before) const
{
    const Renderer::Overlay &o = overlay;
    const Renderer::Overlay &b = before.overlay;
    if (doc.image.cacheKey() != before.doc.image.cacheKey() || doc.pixelScale != before.doc.pixelScale
        || beautify != before.beautify || o.crop != b.crop || o.pointScale != b.pointScale)
        return std::nullopt;

    QRectF area;
    const auto add = [&](const Annotation *a, const Document &in, qreal pointScale) {
        if (a)
            area = area.united(reach(*a, in.pixelScale, pointScale));
    };
    // The annotation may have moved or exist in one scene only; add skips a lookup that finds
    // nothing.
    const auto addBoth = [&](const std::optional<QUuid> &id) {
        add(before.doc.find(id), before.doc, b.pointScale);
        add(doc.find(id), doc, o.pointScale);
    };

    const QList<Annotation> &now = doc.annotations;
    const QList<Annotation> &was = before.doc.annotations;
    // A, B, C before and A, C, D now both filter to A, C and go on; C, A now would not match.
    const QSet<QUuid> nowIds = idsOf(now);
    const QSet<QUuid> wasIds = idsOf(was);
    // Those that stayed must keep their order: what lies over what is not tracked by area.
    if (idsAlsoIn(now, wasIds) != idsAlsoIn(was, nowIds))
        return std::nullopt;
    for (const Annotation &a : was) {
        const Annotation *kept = doc.find(a.id);
        if (!kept || !kept->sameAs(a)) {
            add(&a, before.doc, b.pointScale);
            add(kept, doc, o.pointScale);
        }
    }
    for (const Annotation &a : now) {
        if (!wasIds.contains(a.id))
            add(&a, doc, o.pointScale);
    }

    if (!same(o.draft, b.draft) || o.glyphlessID != b.glyphlessID) {
        if (b.draft)
            add(&*b.draft, before.doc, b.pointScale);
        if (o.draft)
            add(&*o.draft, doc, o.pointScale);
    }
    if (o.hiddenID != b.hiddenID) {
        addBoth(o.hiddenID);
        addBoth(b.hiddenID);
    }
    if (o.selectedID != b.selectedID) {
        addBoth(o.selectedID);
        addBoth(b.selectedID);
    }
    if (o.nodesFor != b.nodesFor) {
        addBoth(o.nodesFor);
        addBoth(b.nodesFor);
    }
    // Still a null rectangle when nothing was added, unlike the nullopt above, which sets no
    // bound.
    return area;
}
