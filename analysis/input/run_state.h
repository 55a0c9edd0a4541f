// The whole state of one varl-in run, passed by reference to every chapter reader: the reading
// state (clean copy, check report, ModelFile, warning flag), the control data of chapter 1, the
// tables each chapter fills for the later ones, and the output files the chapters write.
//
// Nothing of a run lives outside this object: a test makes its own RunState, fills the tables a
// chapter needs and calls the chapter reader on it.
#pragma once

#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model.h"
#include "analysis/input/tendons.h"

namespace varl::input {

struct RunState : InputRun {
    ControlData control;         // chapter 1 (chapter 5 corrects nsect)
    ModelTables model;           // chapters 2 to 4 (chapter 5 adds the end sections)
    SectionTables sections;      // chapter 5
    SupportTables supports;      // chapter 6
    CreepData creep;             // chapter 7
    TendonTables tendons;        // chapter 8
    StageTables stages;          // chapter 9
    ServiceLoadTables service;   // chapter 10
    InputFiles files;            // the record files the chapters write
    // A refusal a chapter found that a fault of the whole model may explain first (the message
    // line, GBK): the checks of the read model tell their faults, then this (empty: none).
    std::string deferred_refusal;
};

}  // namespace varl::input
