/*
 * A 3x3 transform acting on row vectors: a point maps to (m11 x + m21 y + dx, m12 x + m22 y + dy),
 * divided by m13 x + m23 y + m33 when projective. Each instance caches a kind in m_type, ranging
 * from None through Translate, Scale, Rotate and Shear to Project. m_dirty records the most
 * general kind of change since that kind was computed, and type() reclassifies lazily.
 * Composition, inversion, the builder methods and the map overloads depend on type(), so simpler
 * kinds skip terms known to be zero or one.
 */
#include "transform.h"

#include <algorithm>
#include <cmath>

#include <QTransform>

#include "painterpath.h"
#include "global/realfn.h"

using namespace orva;
using namespace orva::draw;

using TxType = Transform::TransformationType;

namespace {
constexpr double kDeg2rad = 0.017453292519943295; // pi / 180
constexpr double kMinW = 1e-6;                    // keeps projected points in front of the eye

// Kinds are ranked by their underlying integer values, so the enum's order decides which kind
// counts as more general.
TxType maxType(TxType a, TxType b)
{
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

bool lessType(TxType a, TxType b)
{
    return static_cast<int>(a) < static_cast<int>(b);
}
}

bool Matrix::operator==(const Matrix& o) const
{
    // Each entry is compared with RealIsEqual rather than exact equality.
    return RealIsEqual(m_11, o.m_11) && RealIsEqual(m_12, o.m_12) && RealIsEqual(m_21, o.m_21)
           && RealIsEqual(m_22, o.m_22) && RealIsEqual(m_dx, o.m_dx) && RealIsEqual(m_dy, o.m_dy);
}

// This is an affine-only matrix. Marking it Shear makes type() start its checks below the
// projective test.
Transform::Transform(double h11, double h12, double h21, double h22, double dx, double dy)
    : m_affine(h11, h12, h21, h22, dx, dy), m_dirty(TxType::Shear)
{
}

// h31 and h32 become the translation. Marking the matrix Project makes type() examine every entry.
Transform::Transform(double h11, double h12, double h13, double h21, double h22, double h23, double h31, double h32,
                     double h33)
    : m_affine(h11, h12, h21, h22, h31, h32), m_13(h13), m_23(h23), m_33(h33), m_dirty(TxType::Project)
{
}

void Transform::setMatrix(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                          double m32, double m33)
{
    m_affine = Matrix(m11, m12, m21, m22, m31, m32);
    m_13 = m13;
    m_23 = m23;
    m_33 = m33;
    // The kind is reset to None with the dirty level at Project, which forces a full
    // reclassification on the next type() call.
    m_type = TxType::None;
    m_dirty = TxType::Project;
}

void Transform::reset()
{
    *this = Transform();
}

void Transform::raiseDirty(TxType t)
{
    // The dirty level only rises, so after several edits the most general of them decides where
    // checking starts.
    if (lessType(m_dirty, t)) {
        m_dirty = t;
    }
}

TxType Transform::type() const
{
    // The cached kind is kept when nothing changed or when the pending change is of a lower kind.
    // Otherwise checks start at the dirty level and fall through to simpler ones.
    if (m_dirty == TxType::None || lessType(m_dirty, m_type)) {
        return m_type;
    }

    const Matrix& a = m_affine;
    switch (m_dirty) {
    case TxType::Project:
        if (!RealIsNull(m_13) || !RealIsNull(m_23) || !RealIsNull(m_33 - 1.0)) {
            m_type = TxType::Project;
            break;
        }
        [[fallthrough]];
    case TxType::Shear:
    case TxType::Rotate:
        // Off-diagonal terms mean rotate or shear, and a rotation's columns are orthogonal.
        // Example: rotate(90) gives m12 = 1, m21 = -1 and a dot product of 0, so Rotate.
        // shear(0.5, 0) gives m21 = 0.5 and a dot product of 0.5, so Shear.
        if (!RealIsNull(a.m_12) || !RealIsNull(a.m_21)) {
            const double dot = a.m_11 * a.m_12 + a.m_21 * a.m_22;
            m_type = RealIsNull(dot) ? TxType::Rotate : TxType::Shear;
            break;
        }
        [[fallthrough]];
    case TxType::Scale:
        if (!RealIsNull(a.m_11 - 1.0) || !RealIsNull(a.m_22 - 1.0)) {
            m_type = TxType::Scale;
            break;
        }
        [[fallthrough]];
    case TxType::Translate:
        // Only the translation is left to test, so a zero translation gives None.
        m_type = (!RealIsNull(a.m_dx) || !RealIsNull(a.m_dy)) ? TxType::Translate : TxType::None;
        break;
    case TxType::None:
        break;
    }

    m_dirty = TxType::None;
    return m_type;
}

Transform Transform::operator*(const Transform& o) const
{
    Transform r(*this);
    r *= o;
    return r;
}

Transform& Transform::operator*=(const Transform& o)
{
    // The product applies this transform first and then o, as with row vectors.
    const TxType ta = type();
    const TxType tb = o.type();
    // An identity on either side makes the result equal to the other operand.
    if (tb == TxType::None) {
        return *this;
    }
    if (ta == TxType::None) {
        *this = o;
        return *this;
    }

    // Only the terms that the more general kind can make nonzero are computed; the rest keep r's
    // default-constructed values. Example: a translation by (10, 0) times a scale by 2 gives m11 =
    // 2 and dx = 10 * 2 + 0 = 20, so x = 0 maps to 20.
    const TxType t = maxType(ta, tb);
    const Matrix& a = m_affine;
    const Matrix& b = o.m_affine;
    Transform r;
    switch (t) {
    case TxType::None:
        break;
    case TxType::Translate:
        r.m_affine.m_dx = a.m_dx + b.m_dx;
        r.m_affine.m_dy = a.m_dy + b.m_dy;
        break;
    case TxType::Scale:
        r.m_affine.m_11 = a.m_11 * b.m_11;
        r.m_affine.m_22 = a.m_22 * b.m_22;
        r.m_affine.m_dx = a.m_dx * b.m_11 + b.m_dx;
        r.m_affine.m_dy = a.m_dy * b.m_22 + b.m_dy;
        break;
    case TxType::Rotate:
    case TxType::Shear:
        r.m_affine.m_11 = a.m_11 * b.m_11 + a.m_12 * b.m_21;
        r.m_affine.m_12 = a.m_11 * b.m_12 + a.m_12 * b.m_22;
        r.m_affine.m_21 = a.m_21 * b.m_11 + a.m_22 * b.m_21;
        r.m_affine.m_22 = a.m_21 * b.m_12 + a.m_22 * b.m_22;
        r.m_affine.m_dx = a.m_dx * b.m_11 + a.m_dy * b.m_21 + b.m_dx;
        r.m_affine.m_dy = a.m_dx * b.m_12 + a.m_dy * b.m_22 + b.m_dy;
        break;
    case TxType::Project:
        // This is the full 3x3 product, with m13, m23 and m33 of both operands taking part.
        r.m_affine.m_11 = a.m_11 * b.m_11 + a.m_12 * b.m_21 + m_13 * b.m_dx;
        r.m_affine.m_12 = a.m_11 * b.m_12 + a.m_12 * b.m_22 + m_13 * b.m_dy;
        r.m_13 = a.m_11 * o.m_13 + a.m_12 * o.m_23 + m_13 * o.m_33;
        r.m_affine.m_21 = a.m_21 * b.m_11 + a.m_22 * b.m_21 + m_23 * b.m_dx;
        r.m_affine.m_22 = a.m_21 * b.m_12 + a.m_22 * b.m_22 + m_23 * b.m_dy;
        r.m_23 = a.m_21 * o.m_13 + a.m_22 * o.m_23 + m_23 * o.m_33;
        r.m_affine.m_dx = a.m_dx * b.m_11 + a.m_dy * b.m_21 + m_33 * b.m_dx;
        r.m_affine.m_dy = a.m_dx * b.m_12 + a.m_dy * b.m_22 + m_33 * b.m_dy;
        r.m_33 = a.m_dx * o.m_13 + a.m_dy * o.m_23 + m_33 * o.m_33;
        break;
    }

    // The stored kind is an upper bound. Marking it dirty as well lets type() lower it, for
    // example when a rotation and its inverse cancel.
    r.m_type = t;
    r.m_dirty = t;
    *this = r;
    return *this;
}

bool Transform::operator==(const Transform& o) const
{
    // Only the nine entries are compared; the cached kind and dirty state play no part.
    return m_affine == o.m_affine && RealIsEqual(m_13, o.m_13) && RealIsEqual(m_23, o.m_23) && RealIsEqual(m_33, o.m_33);
}

Transform Transform::adjoint() const
{
    // This is the transpose of the cofactor matrix. Scaled by 1 / determinant, it gives the
    // inverse used for projective transforms.
    const Matrix& a = m_affine;
    const double h11 = a.m_22 * m_33 - m_23 * a.m_dy;
    const double h21 = m_23 * a.m_dx - a.m_21 * m_33;
    const double h31 = a.m_21 * a.m_dy - a.m_22 * a.m_dx;
    const double h12 = m_13 * a.m_dy - a.m_12 * m_33;
    const double h22 = a.m_11 * m_33 - m_13 * a.m_dx;
    const double h32 = a.m_12 * a.m_dx - a.m_11 * a.m_dy;
    const double h13 = a.m_12 * m_23 - m_13 * a.m_22;
    const double h23 = m_13 * a.m_21 - a.m_11 * m_23;
    const double h33 = a.m_11 * a.m_22 - a.m_12 * a.m_21;
    return Transform(h11, h12, h13, h21, h22, h23, h31, h32, h33);
}

Transform Transform::inverted() const
{
    // Each singular case below returns a default Transform.
    Transform r;
    const TxType t = type();
    const Matrix& a = m_affine;
    switch (t) {
    case TxType::None:
        return r;
    case TxType::Translate:
        r.m_affine.m_dx = -a.m_dx;
        r.m_affine.m_dy = -a.m_dy;
        break;
    case TxType::Scale:
        if (RealIsNull(a.m_11) || RealIsNull(a.m_22)) {
            return Transform();
        }
        r.m_affine.m_11 = 1.0 / a.m_11;
        r.m_affine.m_22 = 1.0 / a.m_22;
        // Example: m11 = 2 and dx = 10 give m11 = 0.5 and dx = -5, so 10 maps back to 0.
        r.m_affine.m_dx = -a.m_dx / a.m_11;
        r.m_affine.m_dy = -a.m_dy / a.m_22;
        break;
    case TxType::Rotate:
    case TxType::Shear: {
        // d is the determinant of the 2x2 part. The translation is passed through the inverse of
        // that part and negated.
        const double d = a.m_11 * a.m_22 - a.m_12 * a.m_21;
        if (RealIsNull(d)) {
            return Transform();
        }
        const double i = 1.0 / d;
        r.m_affine.m_11 = a.m_22 * i;
        r.m_affine.m_12 = -a.m_12 * i;
        r.m_affine.m_21 = -a.m_21 * i;
        r.m_affine.m_22 = a.m_11 * i;
        r.m_affine.m_dx = i * (a.m_dy * a.m_21 - a.m_22 * a.m_dx);
        r.m_affine.m_dy = i * (a.m_dx * a.m_12 - a.m_11 * a.m_dy);
        break;
    }
    case TxType::Project: {
        // The determinant is expanded along the first column of the 3x3 matrix, in the row layout
        // where dx, dy and m33 form the third row.
        const double d = a.m_11 * (m_33 * a.m_22 - a.m_dy * m_23)
                         - a.m_21 * (m_33 * a.m_12 - a.m_dy * m_13)
                         + a.m_dx * (m_23 * a.m_12 - a.m_22 * m_13);
        if (RealIsNull(d)) {
            return Transform();
        }
        const double i = 1.0 / d;
        r = adjoint();
        // Scaling is skipped when 1 / d already equals 1.
        if (!RealIsEqual(i, 1.0)) {
            r.m_affine.m_11 *= i;
            r.m_affine.m_12 *= i;
            r.m_13 *= i;
            r.m_affine.m_21 *= i;
            r.m_affine.m_22 *= i;
            r.m_23 *= i;
            r.m_affine.m_dx *= i;
            r.m_affine.m_dy *= i;
            r.m_33 *= i;
        }
        break;
    }
    }

    // The inverse has the same kind as the source, so it is stored as already classified.
    r.m_type = t;
    r.m_dirty = TxType::None;
    return r;
}

Transform& Transform::translate(double dx, double dy)
{
    // A zero offset changes nothing, so the kind stays untouched.
    if (RealIsNull(dx) && RealIsNull(dy)) {
        return *this;
    }

    // The offset is applied before the existing matrix: it is mapped through the linear part and
    // then added. Example: after scale(2, 2), translate(5, 0) adds 10 to dx.
    Matrix& a = m_affine;
    switch (type()) {
    case TxType::None:
        a.m_dx = dx;
        a.m_dy = dy;
        break;
    case TxType::Translate:
        a.m_dx += dx;
        a.m_dy += dy;
        break;
    case TxType::Scale:
        a.m_dx += dx * a.m_11;
        a.m_dy += dy * a.m_22;
        break;
    case TxType::Project:
        // The projective row moves too: W gains dx m13 + dy m23.
        m_33 += dx * m_13 + dy * m_23;
        [[fallthrough]];
    case TxType::Rotate:
    case TxType::Shear:
        a.m_dx += dx * a.m_11 + dy * a.m_21;
        a.m_dy += dx * a.m_12 + dy * a.m_22;
        break;
    }

    raiseDirty(TxType::Translate);
    return *this;
}

Transform& Transform::scale(double sx, double sy)
{
    if (RealIsEqual(sx, 1.0) && RealIsEqual(sy, 1.0)) {
        return *this;
    }

    Matrix& a = m_affine;
    switch (type()) {
    case TxType::None:
    case TxType::Translate:
        // In these kinds m11 and m22 are still 1, so the factors are assigned instead of
        // multiplied.
        a.m_11 = sx;
        a.m_22 = sy;
        break;
    case TxType::Project:
        // Scaling is prepended: the first row is multiplied by sx and the second by sy. The
        // fallthrough applies this to exactly the terms each kind can hold.
        m_13 *= sx;
        m_23 *= sy;
        [[fallthrough]];
    case TxType::Rotate:
    case TxType::Shear:
        a.m_12 *= sx;
        a.m_21 *= sy;
        [[fallthrough]];
    case TxType::Scale:
        a.m_11 *= sx;
        a.m_22 *= sy;
        break;
    }

    raiseDirty(TxType::Scale);
    return *this;
}

Transform& Transform::shear(double sh, double sv)
{
    if (RealIsNull(sh) && RealIsNull(sv)) {
        return *this;
    }

    Matrix& a = m_affine;
    switch (type()) {
    case TxType::None:
    case TxType::Translate:
        // Shear is prepended: m12 gains sv times the second row and m21 gains sh times the first.
        // With an identity linear part, that is just sv and sh.
        a.m_12 = sv;
        a.m_21 = sh;
        break;
    case TxType::Scale:
        // The off-diagonal terms were zero, so only the scaled diagonal contributes.
        a.m_12 = sv * a.m_22;
        a.m_21 = sh * a.m_11;
        break;
    case TxType::Project: {
        const double tm13 = sv * m_23;
        const double tm23 = sh * m_13;
        m_13 += tm13;
        m_23 += tm23;
        [[fallthrough]];
    }
    case TxType::Rotate:
    case TxType::Shear: {
        // Temporaries hold the products so every update reads the values from before the shear.
        const double tm11 = sv * a.m_21;
        const double tm12 = sv * a.m_22;
        const double tm21 = sh * a.m_11;
        const double tm22 = sh * a.m_12;
        a.m_11 += tm11;
        a.m_12 += tm12;
        a.m_21 += tm21;
        a.m_22 += tm22;
        break;
    }
    }

    raiseDirty(TxType::Shear);
    return *this;
}

static void applyRotation(Transform::TransformationType t, double s, double c, Matrix& a, double& m13, double& m23)
{
    switch (t) {
    case TxType::None:
    case TxType::Translate:
        // The rotation [c s; -s c] replaces an identity linear part and keeps the translation. For
        // the other kinds it is multiplied in front of the existing rows.
        a = Matrix(c, s, -s, c, a.dx(), a.dy());
        break;
    case TxType::Scale: {
        const double tm11 = c * a.m11();
        const double tm12 = s * a.m22();
        const double tm21 = -s * a.m11();
        const double tm22 = c * a.m22();
        a = Matrix(tm11, tm12, tm21, tm22, a.dx(), a.dy());
        break;
    }
    case TxType::Project: {
        const double tm13 = c * m13 + s * m23;
        const double tm23 = -s * m13 + c * m23;
        m13 = tm13;
        m23 = tm23;
        [[fallthrough]];
    }
    case TxType::Rotate:
    case TxType::Shear: {
        const double tm11 = c * a.m11() + s * a.m21();
        const double tm12 = c * a.m12() + s * a.m22();
        const double tm21 = -s * a.m11() + c * a.m21();
        const double tm22 = -s * a.m12() + c * a.m22();
        a = Matrix(tm11, tm12, tm21, tm22, a.dx(), a.dy());
        break;
    }
    }
}

Transform& Transform::rotate(double degrees)
{
    if (RealIsNull(degrees)) {
        return *this;
    }

    // c and s start at 0, so each special case sets only the nonzero one. For example, 90 degrees
    // gives s = 1, c = 0, which maps (1, 0) to (0, 1).
    double s = 0.0;
    double c = 0.0;
    // Quarter turns are exact: no rounding residue in the matrix.
    if (RealIsEqual(degrees, 90.0) || RealIsEqual(degrees, -270.0)) {
        s = 1.0;
    } else if (RealIsEqual(degrees, 270.0) || RealIsEqual(degrees, -90.0)) {
        s = -1.0;
    } else if (RealIsEqual(degrees, 180.0)) {
        c = -1.0;
    } else {
        const double b = degrees * kDeg2rad;
        s = std::sin(b);
        c = std::cos(b);
    }

    applyRotation(type(), s, c, m_affine, m_13, m_23);
    raiseDirty(TxType::Rotate);
    return *this;
}

Transform& Transform::rotateRadians(double radians)
{
    // There is no quarter-turn special case here, so sin and cos of pi/2 leave a tiny residue
    // where rotate(90) gives exact zeros.
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    applyRotation(type(), s, c, m_affine, m_13, m_23);
    raiseDirty(TxType::Rotate);
    return *this;
}

// Unlike map(PointF), this clamps W and leaves non-finite results as they are. Path elements and
// rectangle corners go through it.
void Transform::mapElement(double& x, double& y, TransformationType t) const
{
    const Matrix& a = m_affine;
    switch (t) {
    case TxType::None:
        break;
    case TxType::Translate:
        x += a.m_dx;
        y += a.m_dy;
        break;
    case TxType::Scale:
        x = a.m_11 * x + a.m_dx;
        y = a.m_22 * y + a.m_dy;
        break;
    case TxType::Rotate:
    case TxType::Shear: {
        const double fx = a.m_11 * x + a.m_21 * y + a.m_dx;
        const double fy = a.m_12 * x + a.m_22 * y + a.m_dy;
        x = fx;
        y = fy;
        break;
    }
    case TxType::Project: {
        const double fx = a.m_11 * x + a.m_21 * y + a.m_dx;
        const double fy = a.m_12 * x + a.m_22 * y + a.m_dy;
        double w = m_13 * x + m_23 * y + m_33;
        // Example: W = -2 becomes 1e-6, so the point is pushed far out along its own direction
        // rather than having its sign flipped.
        w = std::max(w, kMinW);
        x = fx / w;
        y = fy / w;
        break;
    }
    }
}

PointF Transform::map(const PointF& p) const
{
    const Matrix& a = m_affine;
    const TxType t = type();
    double x = p.x();
    double y = p.y();
    switch (t) {
    case TxType::None:
        return p;
    case TxType::Translate:
        x += a.m_dx;
        y += a.m_dy;
        break;
    case TxType::Scale:
        x = a.m_11 * x + a.m_dx;
        y = a.m_22 * y + a.m_dy;
        break;
    case TxType::Rotate:
    case TxType::Shear:
    case TxType::Project: {
        const double fx = a.m_11 * p.x() + a.m_21 * p.y() + a.m_dx;
        const double fy = a.m_12 * p.x() + a.m_22 * p.y() + a.m_dy;
        x = fx;
        y = fy;
        if (t == TxType::Project) {
            // No clamping of W here: a point at infinity comes out as 0 below.
            const double w = m_13 * p.x() + m_23 * p.y() + m_33;
            x = fx / w;
            y = fy / w;
        }
        break;
    }
    }
    return PointF(finiteOrZero(x), finiteOrZero(y));
}

LineF Transform::map(const LineF& l) const
{
    // Both endpoints are mapped independently, each with the zeroing of non-finite results.
    return LineF(map(l.p1()), map(l.p2()));
}

RectF Transform::map(const RectF& r) const
{
    const TxType t = type();
    const Matrix& a = m_affine;
    // None and Translate only shift the rectangle; its size is unchanged.
    if (t <= TxType::Translate) {
        return RectF(finiteOrZero(r.x() + a.m_dx), finiteOrZero(r.y() + a.m_dy),
                     finiteOrZero(r.width()), finiteOrZero(r.height()));
    }

    if (t == TxType::Scale) {
        double x = a.m_11 * r.x() + a.m_dx;
        double y = a.m_22 * r.y() + a.m_dy;
        double w = a.m_11 * r.width();
        double h = a.m_22 * r.height();
        // A negative scale flips the rectangle, so the width is made positive and x moves to the
        // new left edge. Example: m11 = -1, x 2 and width 3 give x -2 and w -3, then w 3 and x -5.
        if (w < 0) {
            w = -w;
            x -= w;
        }
        if (h < 0) {
            h = -h;
            y -= h;
        }
        return RectF(finiteOrZero(x), finiteOrZero(y), finiteOrZero(w), finiteOrZero(h));
    }

    if (t == TxType::Project) {
        const double x0 = m_13 * r.x();
        const double x1 = m_13 * (r.x() + r.width());
        const double y0 = m_23 * r.y();
        const double y1 = m_23 * (r.y() + r.height());
        // W is linear in x and y, so its smallest value over the rectangle is at a corner and
        // equals the sum of the separate minima.
        const double wMin = std::min(x0, x1) + std::min(y0, y1) + m_33;
        // When any corner has W below kMinW, the rectangle is mapped as a path instead, where each
        // corner's W is clamped.
        if (wMin < kMinW) {
            PainterPath path;
            path.addRect(r);
            const RectF b = map(path).boundingRect();
            return RectF(finiteOrZero(b.x()), finiteOrZero(b.y()), finiteOrZero(b.width()), finiteOrZero(b.height()));
        }
    }

    // Otherwise the result is the bounding box of the four mapped corners. Example: rotate(90)
    // maps (0, 0, 2, 1) to corners (0, 0), (0, 2), (-1, 2) and (-1, 0), giving (-1, 0, 1, 2).
    const double xs[4] = { r.x(), r.x() + r.width(), r.x() + r.width(), r.x() };
    const double ys[4] = { r.y(), r.y(), r.y() + r.height(), r.y() + r.height() };
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i];
        double y = ys[i];
        mapElement(x, y, t);
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return RectF(finiteOrZero(minX), finiteOrZero(minY), finiteOrZero(maxX - minX), finiteOrZero(maxY - minY));
}

PainterPath Transform::map(const PainterPath& path) const
{
    PainterPath copy(path);
    const TxType t = type();
    // The copy keeps the path's fill rule; an empty path or an identity transform returns it
    // unchanged.
    if (t == TxType::None || path.elementCount() == 0) {
        return copy;
    }
    // Curve control points are mapped the same way as end points, through the friend access to
    // m_elements.
    for (PainterPath::Element& e : copy.m_elements) {
        mapElement(e.x, e.y, t);
    }
    // The cached bounds no longer match the moved points, so they are marked for recomputation.
    copy.setDirty();
    return copy;
}

QTransform Transform::toQTransform(const Transform& t)
{
    // The argument order follows QTransform: m13 comes third, and dx, dy and m33 form the last
    // row, the same row layout used here.
    return QTransform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.dx(), t.dy(), t.m33());
}

Transform Transform::fromQTransform(const QTransform& t)
{
    // m31 and m32 become dx and dy, and the nine-argument constructor marks the result Project so
    // it is fully classified.
    return Transform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33());
}
