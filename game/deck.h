// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The card set: 52 cards, the back in use, random dealing, the picture store.
#pragma once

#include "card.h"
#include "platform/cardlib.h"

#include <memory>

class CDeck : public CObject {
public:
    // Pictures are loaded at that device scale (the screen's, when known).
    explicit CDeck(CScale scale = 1);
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
    // Loads every picture again at a device scale; later cards take it too.
    void SetScale(CScale scale);

    // The picture of an image at a scale when it was loaded ahead with the
    // others; null otherwise. The caller owns it.
    HBITMAP TakeLoaded(WORD nImage, CScale scale);
    // Whether the pictures a new deck decodes on helper threads are still on
    // their way; cards made meanwhile take theirs when first drawn.
    bool Decoding() const { return m_pLoad != nullptr; }
    // Waits until they are all decoded and hands them to the deck's cards.
    void WaitForPictures();

    CCard* m_pCards[52] = {};
    CCard* m_pBack = nullptr;
    WORD m_nUndealt = 0;
    HMODULE m_hCardLib = nullptr;
    CScale m_scale;

private:
    // Loads the back's and the 52 faces' pictures at a scale all at once.
    void LoadAhead(int nBack, CScale scale);
    void DropLoaded();
    // Keeps what the pending load decoded, waiting for it first.
    void TakeLoad();
    // The back's and the 52 faces' image numbers.
    static std::vector<uint32_t> PictureIds(int nBack);

    std::unique_ptr<CBitmapLoad> m_pLoad;
    std::vector<uint32_t> m_loadedIds;
    std::vector<HBITMAP> m_loaded;
    CScale m_loadedScale;
    bool m_bLoaded = false;
};
