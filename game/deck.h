// The card set: 52 cards, the back in use, random dealing, the picture store.
#pragma once

#include "card.h"
#include "platform/cardlib.h"

class CDeck : public CObject {
public:
    // Pictures are loaded at that whole device scale (the screen's, when known).
    explicit CDeck(int nScale = 1);
    ~CDeck() override;
    CDeck(const CDeck&) = delete;
    CDeck& operator=(const CDeck&) = delete;

    // All 52 cards undealt, face down and unselected; positions are kept.
    void Reset();
    // One random undealt card, now marked dealt; null when none is left.
    CCard* DrawRandom();
    // A new face-up back card of that image number (its low 16 bits).
    void SetBack(int nImage);
    // Runs the card-back dialog and applies the choice on OK (in app/).
    void ChooseBack();
    // Loads every picture again at a whole device scale; later cards take it too.
    void SetScale(int scale);

    CCard* m_pCards[52] = {};
    CCard* m_pBack = nullptr;
    WORD m_nUndealt = 0;
    HMODULE m_hCardLib = nullptr;
    int m_nScale = 1;
};
