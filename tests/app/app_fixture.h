// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the shell's tests: a private profile and a running app.
#pragma once

#include "app/messagebox.h"
#include "app/orvaneapp.h"
#include "app/orvframe.h"
#include "platform/profile.h"
#include "tests/common/temp_profile.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// Every test gets its own profile folder, so nothing touches a real home.
class CProfileTest : public ::testing::Test {
protected:
    void SetUp() override { m_profile.emplace(); }
    void TearDown() override { m_profile.reset(); }
    static UINT Stat(const char* key) { return GetProfileInt("Statistics", key, -1); }
    const std::string& ProfileDir() const { return m_profile->Dir(); }

    std::optional<CTempProfile> m_profile;
};

// The whole application, started as main() starts it, shut down at the end.
class CAppTest : public CProfileTest {
protected:
    void SetUp() override {
        CProfileTest::SetUp();
        ASSERT_TRUE(theApp.InitInstance());
        ASSERT_NE(theApp.m_pMainWnd, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        if (theApp.m_pMainWnd || theApp.m_pDoc)
            theApp.ExitInstance();
        CProfileTest::TearDown();
    }
    COrvFrame* Frame() const { return theApp.m_pMainWnd; }
    COrvaneDoc* Doc() const { return theApp.m_pDoc; }
};
