// Bullet keeps the measured angles private; its own switch for solvers that read them opens them
// here (only access changes, not the layout).
#define IN_PARALLELL_SOLVER
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#undef IN_PARALLELL_SOLVER

#include "engine/physics/internal/cone_twist_joint.h"

#include <cstring>

// These passes follow Bullet 3.24's solver in single precision line by line; another version or
// double-precision floats would need them re-checked against it.
static_assert(BT_BULLET_VERSION == 324, "written against Bullet 3.24");
static_assert(sizeof(btScalar) == sizeof(float), "written for Bullet in single precision");

namespace engine {

// First half of Bullet's two-step protocol: the row count given here sizes what getInfo2() then
// fills. The angles measured for the count are kept with the transforms they came from, so that
// getInfo2() need not measure them again.
void ConeTwistJoint::getInfo1(btConstraintInfo1* info) {
  const btTransform& transA = m_rbA.getCenterOfMassTransform();
  const btTransform& transB = m_rbB.getCenterOfMassTransform();
  // Motors, locked swings and the obsolete solver go to Bullet's own code; measureOpenCone()
  // handles only a cone open in both directions with no motor.
  if (m_useSolveConstraintObsolete || m_bMotorEnabled || m_swingSpan1 < m_fixThresh || m_swingSpan2 < m_fixThresh) {
    btConeTwistConstraint::getInfo1(info);
  } else {
    measureOpenCone(transA, transB);
    // Bullet's count: three rows hold the pivots, one more for each limit reached.
    info->m_numConstraintRows = 3;
    // Rows and nub always add up to six here: 3 + 3 with no limit reached, 5 + 1 with both.
    info->nub = 3;
    if (m_solveSwingLimit) {
      info->m_numConstraintRows++;
      info->nub--;
    }
    if (m_solveTwistLimit) {
      info->m_numConstraintRows++;
      info->nub--;
    }
  }
  // Bullet's own measurement leaves its results in the same members, so it counts as measured too;
  // the obsolete mode takes no measurement.
  measured_ = !m_useSolveConstraintObsolete;
  measuredA_ = transA;
  measuredB_ = transB;
}

void ConeTwistJoint::measureOpenCone(const btTransform& transA, const btTransform& transB) {
  // Turning a frame's matrix into a quaternion is repeated work, so it is done only when the
  // frame's bytes change. A false mismatch costs just one more conversion.
  if (!framesKnown_ || std::memcmp(&framesSeenA_, &m_rbAFrame, sizeof(btTransform)) != 0 ||
      std::memcmp(&framesSeenB_, &m_rbBFrame, sizeof(btTransform)) != 0) {
    framesSeenA_ = m_rbAFrame;
    framesSeenB_ = m_rbBFrame;
    frameRotationA_ = m_rbAFrame.getRotation();
    frameRotationB_ = m_rbBFrame.getRotation();
    framesKnown_ = true;
  }
  // The flags must be cleared first, as the code below only ever sets them; a limit reached last
  // step would otherwise stay active.
  m_swingCorrection = btScalar(0.);
  m_twistLimitSign = btScalar(0.);
  m_solveTwistLimit = false;
  m_solveSwingLimit = false;

  // A's frame relative to B's, split into a cone (swing) and a twist about the frames' x.
  const btVector3 twistAxisInFrame(1, 0, 0);
  btQuaternion qA = transA.getRotation() * frameRotationA_;
  btQuaternion qB = transB.getRotation() * frameRotationB_;
  btQuaternion qAB = qB.inverse() * qA;
  // Where A's x axis points, seen from B's frame. The shortest arc from x to it is the swing, and
  // whatever rotation is left after undoing that arc is the twist. A pure turn about x leaves the
  // axis in place, so the swing is identity and the whole turn is twist.
  btVector3 coneNoTwist = quatRotate(qAB, twistAxisInFrame);
  coneNoTwist.normalize();
  btQuaternion qABCone = shortestArcQuat(twistAxisInFrame, coneNoTwist);
  qABCone.normalize();
  btQuaternion qABTwist = qABCone.inverse() * qAB;
  qABTwist.normalize();

  btScalar swingAngle, swingLimit = 0;
  btVector3 swingAxis;
  computeConeLimitInfo(qABCone, swingAngle, swingAxis, swingLimit);
  // The limit starts to act at the soft edge, swingLimit * m_limitSoftness, and the ratio climbs
  // from 0 there to 1 at the full limit. With limit 1.0, softness 0.9 and angle 0.95, the ratio is
  // 0.05 / 0.1 = 0.5 and the correction 0.05. A softness of about 1 skips the division, whose
  // divisor would be zero.
  if (swingAngle > swingLimit * m_limitSoftness) {
    m_solveSwingLimit = true;
    m_swingLimitRatio = 1.f;
    if (swingAngle < swingLimit && m_limitSoftness < 1.f - SIMD_EPSILON) {
      m_swingLimitRatio = (swingAngle - swingLimit * m_limitSoftness) / (swingLimit - swingLimit * m_limitSoftness);
    }
    m_swingCorrection = swingAngle - (swingLimit * m_limitSoftness);
    adjustSwingAxisToUseEllipseNormal(swingAxis);
    // The axis was found in B's frame; the solver's rows need it in world axes.
    m_swingAxis = quatRotate(qB, -swingAxis);
  }

  // A negative span means free twist: the limit flag stays cleared and the angle reads 0.
  if (m_twistSpan >= btScalar(0.f)) {
    btVector3 twistAxis;
    computeTwistLimitInfo(qABTwist, m_twistAngle, twistAxis);
    if (m_twistAngle > m_twistSpan * m_limitSoftness) {
      m_solveTwistLimit = true;
      m_twistLimitRatio = 1.f;
      if (m_twistAngle < m_twistSpan && m_limitSoftness < 1.f - SIMD_EPSILON) {
        m_twistLimitRatio = (m_twistAngle - m_twistSpan * m_limitSoftness) / (m_twistSpan - m_twistSpan * m_limitSoftness);
      }
      // Measured from the soft edge like the swing, so it is positive whenever this limit is
      // active.
      m_twistCorrection = m_twistAngle - (m_twistSpan * m_limitSoftness);
      m_twistAxis = quatRotate(qB, -twistAxis);
    }
  } else {
    m_twistAngle = btScalar(0.f);
  }
}

void ConeTwistJoint::getInfo2(btConstraintInfo2* info) {
  const btTransform& transA = m_rbA.getCenterOfMassTransform();
  const btTransform& transB = m_rbB.getCenterOfMassTransform();
  // Bit for bit: a body turned by a rounding's worth is measured again.
  bool unmoved = measured_ && std::memcmp(&transA, &measuredA_, sizeof(btTransform)) == 0 &&
                 std::memcmp(&transB, &measuredB_, sizeof(btTransform)) == 0;
  // One measurement serves one call; another getInfo2() without a getInfo1() before it goes to
  // Bullet's code and measures afresh.
  measured_ = false;
  if (!unmoved) {
    btConeTwistConstraint::getInfo2(info);
    return;
  }
  writeRows(info, transA, transB);
}

// The rows of Bullet's cone-twist joint from the measured angles, term for term in Bullet's
// order so that every float comes out the same.
void ConeTwistJoint::writeRows(btConstraintInfo2* info, const btTransform& transA, const btTransform& transB) const {
  // Rows lie rowskip floats apart in shared arrays, so [skip + 1] is row 1, column y.
  const int skip = info->rowskip;
  // Three rows hold the pivots together.
  info->m_J1linearAxis[0] = 1;
  info->m_J1linearAxis[skip + 1] = 1;
  info->m_J1linearAxis[2 * skip + 2] = 1;
  btVector3 a1 = transA.getBasis() * m_rbAFrame.getOrigin();
  {
    // The pivot on A moves at v + w x a1, and the skew matrix of -a1 gives the rows of that cross
    // product. B enters with the opposite sign, so a2 is used as it is.
    btVector3 a1neg = -a1;
    a1neg.getSkewSymmetricMatrix(reinterpret_cast<btVector3*>(info->m_J1angularAxis),
                                 reinterpret_cast<btVector3*>(info->m_J1angularAxis + skip),
                                 reinterpret_cast<btVector3*>(info->m_J1angularAxis + 2 * skip));
  }
  info->m_J2linearAxis[0] = -1;
  info->m_J2linearAxis[skip + 1] = -1;
  info->m_J2linearAxis[2 * skip + 2] = -1;
  btVector3 a2 = transB.getBasis() * m_rbBFrame.getOrigin();
  a2.getSkewSymmetricMatrix(reinterpret_cast<btVector3*>(info->m_J2angularAxis),
                            reinterpret_cast<btVector3*>(info->m_J2angularAxis + skip),
                            reinterpret_cast<btVector3*>(info->m_J2angularAxis + 2 * skip));
  // The joint's own error reduction applies only when its flag is set; otherwise the solver's
  // global value does.
  btScalar linERP = (m_flags & BT_CONETWIST_FLAGS_LIN_ERP) ? m_linERP : info->erp;
  btScalar k = info->fps * linERP;
  for (int j = 0; j < 3; j++) {
    // The speed that closes the gap from A's pivot to B's: at 60 steps a second and an ERP of 0.2,
    // k is 12, so a gap of 0.01 asks for 0.12 per second. The infinite limits let the row push
    // either way.
    info->m_constraintError[j * skip] = k * (a2[j] + transB.getOrigin()[j] - a1[j] - transA.getOrigin()[j]);
    info->m_lowerLimit[j * skip] = -SIMD_INFINITY;
    info->m_upperLimit[j * skip] = SIMD_INFINITY;
    if (m_flags & BT_CONETWIST_FLAGS_LIN_CFM) info->cfm[j * skip] = m_linCFM;
  }

  // Next free row. The limits below must take as many rows as getInfo1() counted, swing before
  // twist.
  int srow = 3 * skip;
  btScalar* J1 = info->m_J1angularAxis;
  btScalar* J2 = info->m_J2angularAxis;
  // Opposite axes on the two bodies make the row act on their relative spin alone.
  auto setAxis = [&](int row, const btVector3& axis) {
    J1[row + 0] = axis[0];
    J1[row + 1] = axis[1];
    J1[row + 2] = axis[2];
    J2[row + 0] = -axis[0];
    J2[row + 1] = -axis[1];
    J2[row + 2] = -axis[2];
  };
  if (m_solveSwingLimit) {
    if (m_swingSpan1 < m_fixThresh && m_swingSpan2 < m_fixThresh) {
      // Both swings locked: two rows keep the twist axes aligned.
      btTransform trA = transA * m_rbAFrame;
      // A's frame y and z in the world, both at right angles to its twist axis; the error is the
      // swing axis projected on each.
      btVector3 p = trA.getBasis().getColumn(1);
      btVector3 q = trA.getBasis().getColumn(2);
      int srow1 = srow + skip;
      setAxis(srow, p);
      setAxis(srow1, q);
      btScalar fact = info->fps * m_relaxationFactor;
      info->m_constraintError[srow] = fact * m_swingAxis.dot(p);
      info->m_constraintError[srow1] = fact * m_swingAxis.dot(q);
      info->m_lowerLimit[srow] = -SIMD_INFINITY;
      info->m_upperLimit[srow] = SIMD_INFINITY;
      info->m_lowerLimit[srow1] = -SIMD_INFINITY;
      info->m_upperLimit[srow1] = SIMD_INFINITY;
      srow = srow1 + skip;
    } else {
      // Multiplied twice in sequence rather than by a square, since regrouping could change the
      // last bit.
      btVector3 ax1 = m_swingAxis * m_relaxationFactor * m_relaxationFactor;
      setAxis(srow, ax1);
      btScalar kb = info->fps * m_biasFactor;
      info->m_constraintError[srow] = kb * m_swingCorrection;
      if (m_flags & BT_CONETWIST_FLAGS_ANG_CFM) info->cfm[srow] = m_angCFM;
      // The correction is never negative: the row only pushes back into the cone.
      info->m_lowerLimit[srow] = 0;
      // An enabled motor with a non-negative maximum caps the impulse; a negative maximum means no
      // cap.
      info->m_upperLimit[srow] = (m_bMotorEnabled && m_maxMotorImpulse >= 0.0f) ? m_maxMotorImpulse : SIMD_INFINITY;
      srow += skip;
    }
  }
  if (m_solveTwistLimit) {
    btVector3 ax1 = m_twistAxis * m_relaxationFactor * m_relaxationFactor;
    setAxis(srow, ax1);
    btScalar kb = info->fps * m_biasFactor;
    info->m_constraintError[srow] = kb * m_twistCorrection;
    if (m_flags & BT_CONETWIST_FLAGS_ANG_CFM) info->cfm[srow] = m_angCFM;
    // With a positive span the row pushes one way only, back towards the allowed range. A zero
    // span leaves no range, so the row holds the twist from both sides.
    if (m_twistSpan > 0.0f) {
      info->m_lowerLimit[srow] = m_twistCorrection > 0.0f ? 0 : -SIMD_INFINITY;
      info->m_upperLimit[srow] = m_twistCorrection > 0.0f ? SIMD_INFINITY : 0;
    } else {
      info->m_lowerLimit[srow] = -SIMD_INFINITY;
      info->m_upperLimit[srow] = SIMD_INFINITY;
    }
  }
}

}  // namespace engine
