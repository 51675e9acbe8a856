// The viewer's window under test, with the error boxes collected instead of
// shown.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Forms.h"
#include "Unit1.h"

class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->SetErrorDisplay(TErrorDisplay::StandardError);
        Application->OnErrorShown = [this](const String&, const String& message) { errors.push_back(message); };
    }
    void TearDown() override {
        Application->OnErrorShown = nullptr;
        TForm1::SetStartupFileName(String());
    }
    // The window as started with fileName on the command line.
    static TOwned<TForm1> Open(const String& fileName) {
        TForm1::SetStartupFileName(fileName);
        TOwned<TForm1> form(new TForm1(nullptr));
        form->DoCreate();
        return form;
    }
    // The captions of the three level panes.
    static std::vector<String> Panes(TForm1& f) {
        return {f.KvStatusPane1->Caption(), f.KvStatusPane2->Caption(), f.KvStatusPane3->Caption()};
    }
    static std::vector<String> ViewLines(TForm1& f) {
        std::vector<String> out;
        for (int i = 0; i < f.RichEdit1->Lines()->Count(); ++i) out.push_back(f.RichEdit1->Lines()->Get(i));
        return out;
    }

    std::vector<String> errors;
};
