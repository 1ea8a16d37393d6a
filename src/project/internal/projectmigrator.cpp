/*
 * Runs when a project is loaded. Projects at format 400 or above pass through unchanged. For older
 * ones, the default style version is set from the file version, a migration type is picked from
 * the same version, and the stored options for that type are read. If those options say so, the
 * migration dialog is shown and its answer is stored. migrateProject then applies the chosen style
 * files, percussion remapping, position and cross-beam resets, the new version text and the
 * default style reset. m_resetStyleSettings is set for every migrating project and is cleared as
 * soon as a style file is applied.
 */
#include "projectmigrator.h"

#include "global/io/file.h"
#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/types/translatablestring.h"
#include "global/types/uri.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/editing/undo.h"
#include "engraving/engravingproject.h"
#include "engraving/iengravingfont.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "mdlmigrator.h"

using namespace tes::project;
using namespace tes::engraving;
using orva::Ret;

namespace {
// The format version an answer from the dialog is given for.
constexpr int kPmCurrentVersion = 470;

// These are Qt resource paths. applyStyleFile opens a new io::File on them for every score that
// takes the style.
const char* kPmCorvelStyle = ":/engraving/styles/migration-306-style-Corvel.ksy";
const char* kPmBriscaStyle = ":/engraving/styles/migration-306-style-Brisca.ksy";

const orva::Uri kPmMigrationDialogUri("tessiva://project/migration");

// Versions below 302 map to Pre_3_6 and versions from 302 to 399 map to Ver_3_6. For example, 301
// gives Pre_3_6 and 350 gives Ver_3_6. The caller returns before this for 400 and above.
MigrationType pmMigrationType(int tvxVersion)
{
    if (tvxVersion < 302) {
        return MigrationType::Pre_3_6;
    }
    if (tvxVersion < 400) {
        return MigrationType::Ver_3_6;
    }
    UNREACHABLE;
    return MigrationType::Unknown;
}

// A spatium stored as a plain real, a spatium or a millimetre value: its number.
double pmRawReal(const PropertyValue& v)
{
    switch (v.type()) {
    case P_TYPE::REAL: return v.value<double>();
    case P_TYPE::SPATIUM: return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE: return v.value<orva::Millimetre>().val();
    default: break;
    }
    // Any other value type gives 0.0. resetStyleSettings reads that as no usable spatium and
    // leaves the bar line distances alone.
    return 0.0;
}
}

ProjectMigrator::ProjectMigrator(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
}

Ret ProjectMigrator::migrateEngravingProjectIfNeed(std::shared_ptr<EngravingProject> project)
{
    // A null project fails with InternalError before anything is read.
    ON_ASSERT_FAILED(project) {
        return Ret(Ret::InternalError);
    }

    const int version = project->tvxVersion();
    // For example, version 400 returns Ok at once, while 399 goes on to migrate.
    if (version >= 400) {
        return Ret(Ret::Ok);
    }

    if (MasterScore* score = project->masterScore()) {
        // This is set before the question is asked. A project whose migration is declined, or
        // whose dialog fails, still gets defaults that match its file version.
        score->style().setDefaultStyleVersion(compat::ReadStyleHook::styleDefaultByTvxVersion(version));
    }

    const MigrationType migrationType = pmMigrationType(version);
    // Set again for each project so that a flag cleared by an earlier migration does not carry
    // over.
    m_resetStyleSettings = true;

    const auto& config = configuration.get();
    // Without a configuration service the default MigrationOptions apply and no answer is stored.
    MigrationOptions migrationOptions = config ? config->migrationOptions(migrationType) : MigrationOptions();

    // The answer is stored persistently. A user who turns isAskAgain off is not asked again for
    // this migration type. A dialog that does not succeed stops the load with its Ret and stores
    // nothing.
    if (migrationOptions.isAskAgain) {
        Ret ret = askAboutMigration(migrationOptions, project->appVersion().toQString(), migrationType);
        if (!ret.success()) {
            return ret;
        }
        if (config) {
            config->setMigrationOptions(migrationType, migrationOptions, true);
        }
    }

    // A declined migration still loads the project. The only change it keeps is the default style
    // version set above.
    if (!migrationOptions.isApplyMigration) {
        return Ret(Ret::Ok);
    }

    Ret ret = migrateProject(project, migrationOptions, version);
    if (ret.success()) {
        LOGI() << "success migration";
    } else {
        LOGE() << "failed migration";
    }
    return ret;
}

Ret ProjectMigrator::askAboutMigration(MigrationOptions& out, const QString& appVersion, MigrationType migrationType)
{
    const auto& dialogs = interactive.get();
    // With no interactive service the load fails with NotSupported, instead of going on with
    // options nobody chose.
    if (!dialogs) {
        LOGE() << "no interactive service: cannot ask about migration";
        return Ret(Ret::NotSupported);
    }

    orva::UriQuery query(kPmMigrationDialogUri);
    query.addParam("appVersion", orva::Val(appVersion));
    query.addParam("migrationType", orva::Val(static_cast<int>(migrationType)));
    // The current flags are sent to the dialog as its starting values.
    query.addParam("isApplyCorvel", orva::Val(out.isApplyCorvel));
    query.addParam("isApplyBrisca", orva::Val(out.isApplyBrisca));
    query.addParam("isRemapPercussion", orva::Val(out.isRemapPercussion));

    const orva::RetVal<orva::Val> answer = dialogs->openSync(query);
    if (!answer.ret.success()) {
        return answer.ret;
    }

    const orva::ValMap values = answer.val.toMap();
    // A missing key or a non-true value reads as false. An empty answer therefore turns every
    // option off, isAskAgain and isApplyMigration included.
    const auto flag = [&values](const char* key) {
        auto it = values.find(key);
        return it != values.end() && it->second.toBool();
    };

    // This records the format version the answer was given for, not the project's own version.
    out.appVersion = kPmCurrentVersion;
    out.isApplyMigration = flag("isApplyMigration");
    out.isAskAgain = flag("isAskAgain");
    out.isApplyCorvel = flag("isApplyCorvel");
    out.isApplyBrisca = flag("isApplyBrisca");
    out.isRemapPercussion = flag("isRemapPercussion");
    return Ret(Ret::Ok);
}

Ret ProjectMigrator::migrateProject(std::shared_ptr<EngravingProject> project, const MigrationOptions& opt, int tvxVersion)
{
    PROFILE_FUNCTION();

    MasterScore* score = project->masterScore();
    ON_ASSERT_FAILED(score) {
        return Ret(Ret::InternalError);
    }

    score->startCmd(orva::TranslatableString("undoableAction", "Migrate project"));

    // A style file that does not load leaves nothing half done: the whole command is rolled
    // back (the part scores restyled before the failure included).
    const auto styleFailed = [score]() {
        score->endCmd(true, false);
        return Ret(Ret::InternalError);
    };

    if (opt.isApplyCorvel) {
        const bool ok = applyCorvelStyle(score);
        // Cleared even when the load fails, in which case the whole command is rolled back in any
        // case.
        m_resetStyleSettings = false;
        if (!ok) {
            return styleFailed();
        }
    }

    if (opt.isApplyBrisca) {
        const bool ok = applyBriscaStyle(score);
        m_resetStyleSettings = false;
        if (!ok) {
            return styleFailed();
        }
    }

    if (opt.isRemapPercussion) {
        // Runs only when the dialog or the stored options asked for it, and it runs inside the
        // same command.
        MdlMigrator(score).remapPercussion();
    }

    // Version 206, for example, gets both resets, 250 gets only the position reset, and 300 or
    // above gets neither. Both resets only set flags on the score.
    if (tvxVersion < 300) {
        resetAllElementsPositions(score);
        if (tvxVersion < 207) {
            resetCrossBeams(score);
        }
    }

    if (tvxVersion != kPmCurrentVersion) {
        // Going through undo() makes the new version text part of the command, so undoing the
        // migration restores the old text.
        score->undo(new ChangeMetaText(score, u"tvxVersion", u"4.70"));
    }

    // Runs only when no maker-font style was applied, because otherwise that style's values would
    // be overwritten.
    if (m_resetStyleSettings) {
        resetStyleSettings(score);
        score->setLayoutAll();
    }

    score->endCmd(false, false);
    return Ret(Ret::Ok);
}

void ProjectMigrator::resetStyleSettings(MasterScore* score)
{
    MStyle& style = score->style();

    // The dynamics font size is set to a fixed 10.0, whatever the score held before.
    style.set(Sid::dynamicsFontSize, 10.0);

    // Older versions kept these distances from line centre to line centre; they are now
    // measured between the lines' edges, in spaces. A spatium of 0 or less leaves them.
    const double sp = pmRawReal(style.value(Sid::spatium));
    if (sp > 0.0) {
        // Example: with sp = 1.75, a doubleBarDistance of 0.9 and a doubleBarWidth of 0.2 give
        // (0.9 − 0.2) / 1.75 = 0.4.
        style.set(Sid::doubleBarDistance, (style.valueMM(Sid::doubleBarDistance) - style.valueMM(Sid::doubleBarWidth)) / sp);
        // Subtracts half of the thin and thick widths together. Example: 1.0, 0.2 and 0.8 with sp
        // = 1.75 give (1.0 − 0.5) / 1.75 ≈ 0.286.
        style.set(Sid::endBarDistance, (style.valueMM(Sid::endBarDistance)
                                        - (style.valueMM(Sid::barWidth) + style.valueMM(Sid::endBarWidth)) / 2) / sp);

        const IEngravingFontPtr font = score->engravingFont();
        // Without an engraving font the dot width counts as 0, so only half the bar width is
        // subtracted.
        const double dotWidth = font ? font->width(SymId::repeatDot, 1.0) : 0.0;
        style.set(Sid::repeatBarlineDotSeparation, (style.valueMM(Sid::repeatBarlineDotSeparation)
                                                    - (dotWidth + style.valueMM(Sid::barWidth)) / 2) / sp);
    } else {
        LOGW() << "spatium " << sp << ": bar line distances are left as they are";
    }

    // Measure spacing goes back to the style default instead of being converted.
    score->resetStyleValue(Sid::measureSpacing);
}

bool ProjectMigrator::applyCorvelStyle(MasterScore* score)
{
    return applyStyleFile(score, kPmCorvelStyle);
}

bool ProjectMigrator::applyBriscaStyle(MasterScore* score)
{
    return applyStyleFile(score, kPmBriscaStyle);
}

// Loads the style into each part score first and then into the main score. A null excerpt, or one
// without a score, is skipped. The first failed load returns false, so the main score does not
// receive this file.
bool ProjectMigrator::applyStyleFile(MasterScore* score, const char* resourcePath)
{
    for (Excerpt* excerpt : score->excerpts()) {
        Score* partScore = excerpt ? excerpt->excerptScore() : nullptr;
        if (!partScore) {
            continue;
        }
        orva::io::File styleFile(resourcePath);
        if (!partScore->loadStyle(styleFile, false, true)) {
            return false;
        }
    }

    orva::io::File styleFile(resourcePath);
    return score->loadStyle(styleFile, false, true);
}

void ProjectMigrator::resetCrossBeams(MasterScore* score)
{
    // Only sets a flag on the score; no element is changed here.
    score->setResetCrossBeams(true);
}

void ProjectMigrator::resetAllElementsPositions(MasterScore* score)
{
    // Only sets a flag on the score; element positions are not touched in this call.
    score->setResetAutoplace(true);
}
