/*
 * Defines RValue_Compare and the comparison members of RValue with NOT_BUILT() as the whole body
 * of each, so no ordering is worked out here.
 */
#include "runner/script/compare.h"
#include "runner/script/not_built.h"

// NOT_BUILT() must not come back to the body: there is no return statement, and running off the
// end of a function that returns a value is undefined behaviour. The parameters are unnamed
// because nothing reads them.
int32_t RValue_Compare(const RValue&, const RValue&, double, bool) { NOT_BUILT(); }
bool RValue::Equals(const RValue&) const { NOT_BUILT(); }
bool RValue::EqualsInt(int32_t) const { NOT_BUILT(); }
bool RValue::EqualsInt64(int64_t) const { NOT_BUILT(); }
bool RValue::NotEquals(const RValue&) const { NOT_BUILT(); }
bool RValue::NotEqualsInt(int32_t) const { NOT_BUILT(); }
bool RValue::NotEqualsInt64(int64_t) const { NOT_BUILT(); }
bool RValue::Less(const RValue&) const { NOT_BUILT(); }
bool RValue::LessInt(int32_t) const { NOT_BUILT(); }
bool RValue::LessReal(double) const { NOT_BUILT(); }
bool RValue::LessEquals(const RValue&) const { NOT_BUILT(); }
bool RValue::Greater(const RValue&) const { NOT_BUILT(); }
bool RValue::GreaterInt(int32_t) const { NOT_BUILT(); }
bool RValue::GreaterReal(double) const { NOT_BUILT(); }
bool RValue::GreaterEquals(const RValue&) const { NOT_BUILT(); }
bool RValue::GreaterEqualsInt(int32_t) const { NOT_BUILT(); }
bool RValue::GreaterEqualsInt64(int64_t) const { NOT_BUILT(); }
bool RValue::GreaterEqualsReal(double) const { NOT_BUILT(); }
