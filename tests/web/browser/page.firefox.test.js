// The page in Firefox (Debian's firefox-esr, over WebDriver BiDi).
'use strict';

require('./suite').pageSuite('firefox');
