/*
 * Delays each point's registration so list order follows prorityIndex: index 3 joins after 0.3 s,
 * index 12 after 1.2 s.
 */
#include "player/CoverPoint.h"

#include "core/GameController.h"
#include "player/InputControl.h"

VORNEK_REFLECT(CoverPoint,
    FIELD(prorityIndex), FIELD(mainCover), FIELD(leftCover), FIELD(rightCover), FIELD(isSlideOffset), METHOD(Add));

void CoverPoint::OnCreate() {
    mainCover.myTransform = transform();
    StartRoutine("Add", Add());
}

vk::Routine CoverPoint::Add() {
    co_await vk::Seconds(prorityIndex / 10.f);
    GameController* gc = GameController::Instance();
    // With no controller or inputControl by then, nothing is added and this routine does not
    // retry.
    if (gc && gc->inputControl) gc->inputControl->coverPoints.push_back(this);
}
