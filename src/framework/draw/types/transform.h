#pragma once

#include "global/types/geometry.h"

class QTransform;

namespace orva::draw {
class PainterPath;

// The affine part of a transform. Equality is element-wise fuzzy equality.
class Matrix
{
public:
    Matrix() = default;
    Matrix(double m11, double m12, double m21, double m22, double dx, double dy)
        : m_11(m11), m_12(m12), m_21(m21), m_22(m22), m_dx(dx), m_dy(dy) {}

    double m11() const { return m_11; }
    double m12() const { return m_12; }
    double m21() const { return m_21; }
    double m22() const { return m_22; }
    double dx() const { return m_dx; }
    double dy() const { return m_dy; }

    bool operator==(const Matrix& o) const;
    bool operator!=(const Matrix& o) const { return !operator==(o); }

private:
    friend class Transform;
    double m_11 = 1.0;
    double m_12 = 0.0;
    double m_21 = 0.0;
    double m_22 = 1.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
};

// A 3x3 matrix over row vectors: (x, y, 1) maps to (m11 x + m21 y + dx, m12 x + m22 y + dy),
// divided by m13 x + m23 y + m33 when the matrix is projective.
// The matrix's classification is cached and recomputed lazily, only down from the most
// general kind a write may have introduced; every operation picks the cheapest exact formula.
class Transform
{
public:
    enum class TransformationType : int {
        None = 0x00,
        Translate = 0x01,
        Scale = 0x02,
        Rotate = 0x04,
        Shear = 0x08,
        Project = 0x10,
    };

    Transform() = default;
    Transform(double h11, double h12, double h21, double h22, double dx, double dy);
    Transform(double h11, double h12, double h13, double h21, double h22, double h23, double h31, double h32, double h33);

    double m11() const { return m_affine.m_11; }
    double m12() const { return m_affine.m_12; }
    double m13() const { return m_13; }
    double m21() const { return m_affine.m_21; }
    double m22() const { return m_affine.m_22; }
    double m23() const { return m_23; }
    double m31() const { return m_affine.m_dx; }
    double m32() const { return m_affine.m_dy; }
    double m33() const { return m_33; }
    double dx() const { return m_affine.m_dx; }
    double dy() const { return m_affine.m_dy; }
    const Matrix& matrix() const { return m_affine; }

    void setMatrix(double m11, double m12, double m13, double m21, double m22, double m23, double m31, double m32, double m33);
    void reset();

    TransformationType type() const;
    bool isIdentity() const { return type() == TransformationType::None; }

    Transform operator*(const Transform& o) const;
    Transform& operator*=(const Transform& o);
    bool operator==(const Transform& o) const;
    bool operator!=(const Transform& o) const { return !operator==(o); }

    Transform adjoint() const;
    // A singular matrix inverts to the identity.
    Transform inverted() const;

    // Each step is applied before the existing transform.
    Transform& translate(double dx, double dy);
    Transform& scale(double sx, double sy);
    Transform& shear(double sh, double sv);
    Transform& rotate(double degrees);
    Transform& rotateRadians(double radians);

    PointF map(const PointF& p) const;
    LineF map(const LineF& l) const;
    // The bounding rectangle of the mapped rectangle.
    RectF map(const RectF& r) const;
    PainterPath map(const PainterPath& path) const;
    void mapElement(double& x, double& y, TransformationType t) const;

    static QTransform toQTransform(const Transform& t);
    static Transform fromQTransform(const QTransform& t);

private:
    void raiseDirty(TransformationType t);

    Matrix m_affine;
    double m_13 = 0.0;
    double m_23 = 0.0;
    double m_33 = 1.0;
    mutable TransformationType m_type = TransformationType::None;
    mutable TransformationType m_dirty = TransformationType::None;
};
}
