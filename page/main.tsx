// Page entry: until the view lands, a stub that proves the embedded path works.
import "./view/styles.css";

const root = document.getElementById("root");
if (root) root.textContent = "Tidra";
