// Page entry: styles, then the view.
import "./view/styles.css";
import { startPage } from "./view/start";

const root = document.getElementById("root");
if (root) startPage(root);
