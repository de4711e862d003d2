/*
 * Blends a control's normal and hot pictures for the hover fade and runs the fade's timer.
 * TbsMorphFade keeps the blend factor Kf between 0 and 1. Redraw starts a 20 ms timer, and each
 * tick goes through Tick, which steps Kf toward the target and settles, stopping the timer, once
 * the target is reached.
 */
#include "skin/controls/ControlMorph.h"

#include <algorithm>

#include "skin/pixels/EffectBitmap.h"
#include "skin/system/ControlSeam.h"

void BlendMorph(TBitmap* Normal, TBitmap* Hot, TbsMorphKind Kind, double Kf, HDC DC) {
    auto a = TbsEffectBmp::CreateFromhWnd(Normal->Handle());
    auto b = TbsEffectBmp::CreateFromhWnd(Hot->Handle());
    // When either picture cannot be converted or the two sizes differ, DC is left untouched.
    if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height())
        return;
    switch (Kind) {
        case mkGradient:
            a->MorphGrad(b.get(), Kf);
            break;
        case mkLeftGradient:
            a->MorphLeftGrad(b.get(), Kf);
            break;
        case mkRightGradient:
            a->MorphRightGrad(b.get(), Kf);
            break;
        case mkLeftSlide:
            a->MorphLeftSlide(b.get(), Kf);
            break;
        case mkRightSlide:
            a->MorphRightSlide(b.get(), Kf);
            break;
        case mkPush:
            a->MorphPush(b.get(), Kf);
            break;
        default:
            a->Morph(b.get(), Kf);
            break;
    }
    a->Draw(DC, 0, 0);
}

TbsMorphFade::TbsMorphFade() = default;
TbsMorphFade::~TbsMorphFade() = default;

void TbsMorphFade::Start(std::function<void()> OnTick) {
    // A fade already under way keeps its timer and its first callback.
    if (FTimer)
        return;
    FTimer = ControlSeam().NewTimer();
    FTimer->OnTick = std::move(OnTick);
    FTimer->Start(20);
}

void TbsMorphFade::Stop() {
    FTimer.reset();
}

void TbsMorphFade::Settle(bool Lit) {
    Kf = Lit ? 1 : 0;
    Stop();
}

bool TbsMorphFade::Step(bool Lit) {
    // Kf moves 0.2 per tick, so a full fade takes five ticks plus one more that settles and stops
    // the timer.
    if (Lit && Kf < 1)
        Kf = std::min(1.0, Kf + 0.2);
    else if (!Lit && Kf > 0)
        Kf = std::max(0.0, Kf - 0.2);
    else
        Settle(Lit);
    return true;
}

bool TbsMorphFade::Tick(bool Fading, bool Lit) {
    if (Fading)
        return Step(Lit);
    Settle(Lit);
    return false;
}

void TbsMorphFade::Redraw(bool Fading, std::function<void()> OnTick, const std::function<void()>& Repaint) {
    if (Fading)
        Start(std::move(OnTick));
    else
        Repaint();
}
