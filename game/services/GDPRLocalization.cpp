/*
 * Holds the consent texts in one table built inside a function and looks an entry up by its key.
 * Find walks the same table that Localization returns, so both give out the same objects and no
 * text is copied by a lookup. No set-up call is needed, as whichever of the two is called first
 * builds the table.
 */
#include "game/services/GDPRLocalization.h"

namespace lk {

// Written once, before first use, in this order. The texts are what players read and
// what earlier versions showed: change none of them.
const std::vector<std::pair<std::string, GDPRLanguage>>& GDPRLocalization::Localization() {
  // A function-local static is built by the first call, and C++ lets that happen only once even if
  // several threads arrive together. The order matters only to code that walks the vector: Find
  // compares keys, so it gives the same entry in any order as long as the keys differ.
  static const std::vector<std::pair<std::string, GDPRLanguage>> texts = {
      {"EN", GDPRLanguage("Important Policy Updates",
                          "We have updated our privacy policy and terms of service to be in compliance with "
                          "EU’s General Data Protection Regulation (GDPR). By continuing, you accept the "
                          "Terms of Service below and attest to being 16 years of age or older.",
                          "Privacy Policy and terms",
                          "By clicking OK, you confirm that you acknowledge and accept this policy.")},
      {"DE", GDPRLanguage(
                 "Wichtige Aktualisierungen der Richtlinien",
                 "Wir haben unsere Datenschutzrichtlinien und Nutzungsbedingungen aktualisiert, damit sie "
                 "der EU-Datenschutz-Grundverordnung (DSGVO) entsprechen. Wenn du weitermachst, akzeptierst "
                 "du die nachstehenden Nutzungsbedingungen und bestätigst, mindestens 16 Jahre alt zu sein.",
                 "Datenschutzrichtlinien und Geschäftsbedingungen",
                 "Durch das Anklicken von OK bestätigen Sie, dass Sie diese Richtlinien anerkennen und "
                 "akzeptieren.")},
      {"FR", GDPRLanguage("Importante mise à jour de la politique de confidentialité",
                          "Nous avons mis à jour notre politique de confidentialité et nos conditions de "
                          "service pour être en conformité avec le règlement général sur la protection des "
                          "données de l'UE (GDPR). En continuant, vous acceptez les conditions d'utilisation "
                          "ci-dessous et attestez être âgé de 16 ans ou plus.",
                          "Politique de confidentialité et conditions",
                          "En cliquant OK, vous reconnaissez avoir pris connaissance et accepter sans "
                          "réserve cette politique de confidentialité")},
      {"IT",
       GDPRLanguage("Aggiornamenti importanti della Policy",
                    "Abbiamo aggiornato la nostra policy sulla privacy e le nostre condizioni, in conformità "
                    "con il Regolamento generale sulla protezione dei dati (GDPR). Continuando accetti i "
                    "Termini del servizio qui di seguito e confermi di avere almeno 16 anni.",
                    "Informativa sulla privacy e termini",
                    "Cliccando su OK, confermi di aver preso visione e accettato la nostra policy.")},
      {"ES",
       GDPRLanguage("Importantes actualizaciones de nuestra política",
                    "Hemos actualizado nuestra política y nuestras condiciones de servicio, para asegurar el "
                    "cumplimiento de las leyes de protección de datos (RGPD). Si continuas, aceptas los "
                    "siguientes Términos de Servicio y aseguras tener más de 16 años.",
                    "Política de privacidad y condiciones de servicio",
                    "Al hacer clic en OK aceptas las condiciones.")}};
  // The vector is const, so nothing can grow it and move its elements; references and pointers
  // into it stay valid until static objects are destroyed at exit.
  return texts;
}

const GDPRLanguage* GDPRLocalization::Find(std::string_view key) {
  // The match is exact and case-sensitive: "DE" finds the German texts, "de" passes all five
  // entries and ends at nullptr. The entry is bound by reference because its address is returned;
  // the address of a copy would dangle once the loop ended.
  for (const auto& [k, language] : Localization())
    if (k == key) return &language;
  // GDPRManager::LanguageFor dereferences the result without a test, so every key it can choose
  // must stay in the table.
  return nullptr;
}

}  // namespace lk
