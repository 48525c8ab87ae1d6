// The card set: building, dealing order, and the back kept in the profile.
#include "deck.h"

#include "platform/profile.h"

#include <cstdlib>
#include <ctime>

CDeck::CDeck(int nScale) : m_nScale(nScale < 1 ? 1 : nScale) {
    m_hCardLib = LoadLibrary(kCardLibName);
    std::srand(unsigned(std::time(nullptr)));
    int nBack = int(GetProfileInt("Options", "Cardback", 54));
    m_pBack = nullptr;
    SetBack(nBack);
    for (int i = 0; i < 52; ++i)
        m_pCards[i] = new CCard(WORD(i + 1), this);
    m_nUndealt = 52;
}

CDeck::~CDeck() {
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

void CDeck::SetScale(int scale) {
    m_nScale = scale;
    for (CCard* c : m_pCards)
        c->SetScale(scale);
    if (m_pBack)
        m_pBack->SetScale(scale);
}

void CDeck::SetBack(int nImage) {
    delete m_pBack;
    m_pBack = nullptr;
    m_pBack = new CCard(WORD(nImage), this);
    m_pBack->m_bFaceUp = TRUE;
}
