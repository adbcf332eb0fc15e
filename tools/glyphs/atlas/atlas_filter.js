// Search box: a card stays visible while its text plus its family name
// contains the trimmed, lower-cased query; a section without a visible card
// is hidden with its heading.
(function () {
  "use strict";
  var box = document.getElementById("q");
  var cards = Array.prototype.map.call(document.querySelectorAll("article.card"), function (card) {
    return {
      element: card,
      text: (card.textContent + " " + card.getAttribute("data-family")).toLowerCase()
    };
  });
  var sections = Array.prototype.slice.call(document.querySelectorAll("section.family"));

  function applyQuery() {
    var query = box.value.trim().toLowerCase();
    cards.forEach(function (card) {
      card.element.hidden = card.text.indexOf(query) === -1;
    });
    sections.forEach(function (section) {
      section.hidden = section.querySelector("article.card:not([hidden])") === null;
    });
  }

  box.addEventListener("input", applyQuery);
  // A browser may restore the box's text when the page is reloaded.
  applyQuery();
}());
