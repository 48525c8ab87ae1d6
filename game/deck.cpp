// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The card set: building, dealing order, and the back kept in the profile.
#include "deck.h"

#include "platform/profile.h"

#include <cstdlib>
#include <ctime>

// Holds 52 face cards and one back, deals the faces at random and loads all their pictures in one
// batch. Pictures go from the running load into a list, and each card takes its own from there and
// then owns it. Cards made during the first load get theirs through WaitForPictures, and a scale
// change runs a new batch.
CDeck::CDeck(CScale scale) : m_scale(scale) {
    m_hCardLib = LoadLibrary(kCardLibName);
    std::srand(unsigned(std::time(nullptr)));
    int nBack = int(GetProfileInt("Options", "Cardback", 54));
    m_pBack = nullptr;
    // Decoded on helper threads while the window is being made: nothing is
    // drawn before it shows.
    m_pLoad = std::make_unique<CBitmapLoad>(m_hCardLib, PictureIds(nBack), m_scale);
    SetBack(nBack);
    for (int i = 0; i < 52; ++i)
        m_pCards[i] = new CCard(WORD(i + 1), this);
    m_nUndealt = 52;
}

std::vector<uint32_t> CDeck::PictureIds(int nBack) {
    // A back numbered 1 to 52 is listed twice, so back and face each get their own bitmap.
    std::vector<uint32_t> ids = {uint32_t(WORD(nBack))};
    for (uint32_t i = 1; i <= 52; ++i)
        ids.push_back(i);
    return ids;
}

void CDeck::LoadAhead(int nBack, CScale scale) {
    DropLoaded();
    m_pLoad = std::make_unique<CBitmapLoad>(m_hCardLib, PictureIds(nBack), scale);
    TakeLoad();
}

void CDeck::TakeLoad() {
    m_loadedIds = m_pLoad->Ids();
    m_loadedScale = m_pLoad->Scale();
    m_loaded = m_pLoad->Take();
    m_bLoaded = true;
    m_pLoad.reset();
}

void CDeck::WaitForPictures() {
    if (!m_pLoad)
        return;
    // Must come before the loop: it clears m_pLoad, so when Picture() calls back into this method
    // the nested call returns at once.
    TakeLoad();
    for (CCard* c : m_pCards)
        if (c)
            c->Picture();
    if (m_pBack)
        m_pBack->Picture();
    DropLoaded();
}

void CDeck::DropLoaded() {
    m_pLoad.reset();
    // Entries already handed out are null; what remains here belongs to no card.
    for (HBITMAP h : m_loaded)
        DeleteObject(h);
    m_loaded.clear();
    m_loadedIds.clear();
    m_bLoaded = false;
}

HBITMAP CDeck::TakeLoaded(WORD nImage, CScale scale) {
    if (!m_bLoaded || scale != m_loadedScale)
        return nullptr;
    for (size_t i = 0; i < m_loadedIds.size(); ++i) {
        if (m_loadedIds[i] == nImage && m_loaded[i]) {
            HBITMAP h = m_loaded[i];
            // Ownership moves to the caller, so DropLoaded cannot delete a picture in use.
            m_loaded[i] = nullptr;
            return h;
        }
    }
    return nullptr;
}

CDeck::~CDeck() {
    // The helpers read the library: they end before it closes.
    DropLoaded();
    if (m_hCardLib)
        FreeLibrary(m_hCardLib);
    m_hCardLib = nullptr;
    WriteProfileInt("Options", "Cardback", m_pBack ? m_pBack->m_nRank : 54);
    delete m_pBack;
    m_pBack = nullptr;
    for (int i = 51; i >= 0; --i) {
        delete m_pCards[i];
        m_pCards[i] = nullptr;
    }
}

void CDeck::Reset() {
    m_nUndealt = 52;
    for (CCard* c : m_pCards) {
        c->m_bDealt = FALSE;
        c->m_bSelected = FALSE;
        c->m_bFaceUp = FALSE;
    }
}

CCard* CDeck::DrawRandom() {
    if (m_nUndealt == 0)
        return nullptr;
    // Picks among the undealt cards only: with 3 left, r is 0 to 2, and r = 1 takes the second
    // undealt card. m_nUndealt must match the number of clear m_bDealt flags.
    const WORD r = WORD(std::rand() % m_nUndealt);
    WORD nCount = 0;
    for (WORD i = 0; i < 52; ++i) {
        CCard* c = m_pCards[i];
        if (c->m_bDealt)
            continue;
        if (++nCount == r + 1) {
            c->m_bDealt = TRUE;
            --m_nUndealt;
            return c;
        }
    }
    return nullptr;
}

void CDeck::SetScale(CScale scale) {
    if (scale == m_scale)
        return; // every card is at it already
    m_scale = scale;
    LoadAhead(m_pBack ? m_pBack->m_nImage : 54, scale);
    for (CCard* c : m_pCards)
        c->SetScale(scale);
    if (m_pBack)
        m_pBack->SetScale(scale);
    DropLoaded();
}

void CDeck::SetBack(int nImage) {
    delete m_pBack;
    m_pBack = nullptr;
    m_pBack = new CCard(WORD(nImage), this);
    // Face down, its Draw would call itself without end.
    m_pBack->m_bFaceUp = TRUE;
}
