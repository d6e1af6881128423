// The script properties of curves, channels and points, installed by their constructors.
#pragma once

class CAnimCurve;
class CAnimCurveChannel;
class CCurvePoint;

void AnimCurveProperties_Install(CAnimCurve* curve);
void AnimCurveProperties_Install(CAnimCurveChannel* channel);
void AnimCurveProperties_Install(CCurvePoint* point);
