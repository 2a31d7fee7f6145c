#pragma once
// Unit templates: every roster row becomes one template object, from its entry of
// unit_templates.json (data/unit_template_data.h); units on the field are copies of them.
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/unit_template_data.h"
#include "engine/math.h"

class GameDataBase;
class UnitLookTable;

// The overlap box of a scale type, which is also the unit's collision shape.
engine::Vector2 UnitBoxSize(UnitScaleType scaleType);

// One template object per roster row of `db.unitDatas`, in roster order, into `db.unitObjs`
// (replacing what it held). A row without an entry gets a melee template with the defaults.
// Drawing: a state the entry animates itself, else its sprite when that has an image, else the
// generated look of the row's idx, else the sprite's labelled placeholder box.
// Throws ContentError when the file cannot be read or is malformed.
void BuildUnitTemplates(GameDataBase& db, const std::string& templatesJsonPath);
// The entries of the file, checked against the roster as building them checks them (throws the
// same ContentError), without building anything.
std::vector<UnitTemplateData> ReadUnitTemplates(const GameDataBase& db, const std::string& templatesJsonPath);
// The same from parsed entries, with the generated looks of `looks` (none when null).
void BuildUnitTemplates(GameDataBase& db, const std::vector<UnitTemplateData>& templates,
                        const UnitLookTable* looks = nullptr);
